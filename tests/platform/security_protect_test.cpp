// Data protection of the stand-in: values round-trip on their machine, carry none of
// their plain bytes, and anything else (changed bytes, other entropy, another user's
// value, another machine's value, plain data) is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "temp_machine.h"

namespace {

// Seals byte strings with CryptProtectData, opens them with CryptUnprotectData, and checks both
// what comes back and what is refused. The two helpers wrap vectors in DATA_BLOBs and free the
// buffers the calls return: a refused seal becomes an empty vector, a refused opening becomes
// false plus the error code. The tests seal a value, change the bytes, entropy, user or machine
// root, and try to open it again. The scope is chosen only when sealing; opening passes no flags.
class DataProtectionTest : public MachineTest {
 protected:
  static std::vector<uint8_t> Protect(const std::vector<uint8_t> &plain, DWORD flags, const char *entropy = nullptr) {
    // DATA_BLOB has no const form, hence the cast; the blob is only an input here.
    DATA_BLOB in{static_cast<DWORD>(plain.size()), const_cast<BYTE *>(plain.data())};
    // The entropy is the characters without the closing NUL, and Unprotect must build it the same
    // way for the two to match.
    DATA_BLOB extra{entropy != nullptr ? static_cast<DWORD>(std::strlen(entropy)) : 0,
                    reinterpret_cast<BYTE *>(const_cast<char *>(entropy))};
    DATA_BLOB out{0, nullptr};
    // An empty result can only mean refusal, since even an empty value seals to at least one byte.
    if (!CryptProtectData(&in, u"d", entropy != nullptr ? &extra : nullptr, nullptr, nullptr, flags, &out)) return {};
    std::vector<uint8_t> sealed(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
    return sealed;
  }
  // The plain bytes, or the error code of the refusal as a one-element marker.
  static bool Unprotect(const std::vector<uint8_t> &sealed, std::vector<uint8_t> *plain, DWORD *error,
                        const char *entropy = nullptr) {
    DATA_BLOB in{static_cast<DWORD>(sealed.size()), const_cast<BYTE *>(sealed.data())};
    DATA_BLOB extra{entropy != nullptr ? static_cast<DWORD>(std::strlen(entropy)) : 0,
                    reinterpret_cast<BYTE *>(const_cast<char *>(entropy))};
    DATA_BLOB out{0, nullptr};
    LPWSTR description = nullptr;
    BOOL ok = CryptUnprotectData(&in, &description, entropy != nullptr ? &extra : nullptr, nullptr, nullptr, 0, &out);
    *error = ok ? 0 : GetLastError();
    // On refusal plain keeps its old contents. On success the description is a second allocation
    // that has to be freed as well.
    if (ok) {
      plain->assign(out.pbData, out.pbData + out.cbData);
      LocalFree(out.pbData);
      LocalFree(description);
    }
    return ok != FALSE;
  }
};

}  // namespace

TEST_F(DataProtectionTest, RoundTripsWithoutItsPlainBytes) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{9}, size_t{193}}) {
    std::vector<uint8_t> plain(size);
    for (size_t i = 0; i < size; ++i) plain[i] = static_cast<uint8_t>('A' + i % 26);
    std::vector<uint8_t> sealed = Protect(plain, CRYPTPROTECT_LOCAL_MACHINE);
    ASSERT_GT(sealed.size(), size);
    // The search uses the first four bytes; a value of one byte could turn up in the sealed data
    // by chance.
    if (size >= 4) {
      EXPECT_EQ(std::search(sealed.begin(), sealed.end(), plain.begin(), plain.begin() + 4), sealed.end());
    }
    std::vector<uint8_t> back;
    DWORD error = 0;
    ASSERT_TRUE(Unprotect(sealed, &back, &error)) << size;
    EXPECT_EQ(back, plain);
    // Equal input sealed twice must differ.
    EXPECT_NE(Protect(plain, CRYPTPROTECT_LOCAL_MACHINE), sealed) << "a fresh nonce each time";
  }
}

TEST_F(DataProtectionTest, RefusesWhatItDidNotMake) {
  std::vector<uint8_t> plain = {'s', 'e', 'c', 'r', 'e', 't', '!'};
  std::vector<uint8_t> sealed = Protect(plain, CRYPTPROTECT_LOCAL_MACHINE, "pepper");
  ASSERT_FALSE(sealed.empty());
  std::vector<uint8_t> changed = sealed;
  // Flips a single bit in the middle of the sealed value.
  changed[changed.size() / 2] ^= 1;
  std::vector<uint8_t> cut(sealed.begin(), sealed.end() - 1);
  std::vector<uint8_t> back;
  DWORD error = 0;
  struct Case {
    const char *what;
    const std::vector<uint8_t> *data;
    const char *entropy;
  };
  // Every row must fail with the same error, whether the bytes, the length or the entropy is
  // wrong.
  const Case cases[] = {
      {"changed byte", &changed, "pepper"}, {"cut short", &cut, "pepper"},
      {"other entropy", &sealed, "salt"},   {"no entropy", &sealed, nullptr},
      {"plain data", &plain, nullptr},
  };
  for (const Case &c : cases) {
    EXPECT_FALSE(Unprotect(*c.data, &back, &error, c.entropy)) << c.what;
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_DATA)) << c.what;
  }
  // The untouched value still opens with its own entropy, so the refusals above came from the
  // changes and not from a bad seal.
  ASSERT_TRUE(Unprotect(sealed, &back, &error, "pepper"));
  EXPECT_EQ(back, plain);

  // A value of the user scope is the user's; the machine scope serves every user.
  std::vector<uint8_t> mine = Protect(plain, 0);
  std::vector<uint8_t> machineWide = Protect(plain, CRYPTPROTECT_LOCAL_MACHINE);
  ASSERT_TRUE(korvsetup::AddUser("other", false));
  ASSERT_TRUE(korvsetup::SwitchUser("other"));
  EXPECT_FALSE(Unprotect(mine, &back, &error));
  EXPECT_TRUE(Unprotect(machineWide, &back, &error));

  // Another machine root has another key.
  auto other = std::make_unique<TempMachine>();
  // This value has just opened for the same user, so only the machine root can be the cause of the
  // refusal.
  EXPECT_FALSE(Unprotect(machineWide, &back, &error));
  other.reset();
}

TEST_F(DataProtectionTest, BadArgumentsAreRefused) {
  DATA_BLOB out{0, nullptr};
  EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Claims 4 bytes but has no data pointer. The last call combines it with a missing output blob.
  DATA_BLOB in{4, nullptr};
  EXPECT_FALSE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
}
