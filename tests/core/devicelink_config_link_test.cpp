// The configuration link's answers: none without a link, and the state and server type a
// test puts in front until it takes them away again.
#include <gtest/gtest.h>

#include "devicelink/config_link.h"

TEST(ConfigLinkAnswers, DefaultToNoLinkAndFollowTheTestsAnswers) {
  BYTE type = 0;
  EXPECT_EQ(GetConfigLinkState(nullptr), 0u);
  EXPECT_FALSE(QueryConfigServerType(nullptr, u"P", &type));

  for (DWORD state : {0u, 1u, 2u}) {
    const ConfigLinkAnswers answers{state, TRUE, 17};
    SetConfigLinkAnswers(&answers);
    EXPECT_EQ(GetConfigLinkState(nullptr), state);
    ASSERT_TRUE(QueryConfigServerType(nullptr, u"P", &type));
    EXPECT_EQ(type, 17);
  }
  const ConfigLinkAnswers unknown{1, FALSE, 17};
  SetConfigLinkAnswers(&unknown);
  EXPECT_FALSE(QueryConfigServerType(nullptr, u"P", &type));
  EXPECT_FALSE(QueryConfigServerType(nullptr, u"P", nullptr));

  SetConfigLinkAnswers(nullptr);
  EXPECT_EQ(GetConfigLinkState(nullptr), 0u);
  EXPECT_FALSE(QueryConfigServerType(nullptr, u"P", &type));
}
