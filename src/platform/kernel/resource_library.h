// Resource libraries: the text format a data module is written in, and what a loaded one
// holds. The format is described with LoadLibraryW in platform/kernel.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <map>
#include <unordered_map>
#include <vector>

namespace korvplat {

struct ResControl {
  int id = 0;
  std::u16string cls;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int x = 0, y = 0, w = 0, h = 0;
  std::u16string text;
};

struct ResDialog {
  int id = 0;
  int x = 0, y = 0, w = 0, h = 0;
  uint32_t style = 0;
  std::u16string caption;
  int fontSize = 0;
  std::u16string fontFace;
  std::vector<ResControl> controls;
};

struct ResMenuItem {
  bool popup = false;
  uint32_t id = 0;
  std::u16string text;
  std::vector<ResMenuItem> items;  // a popup's items
};

// Names of the non-string resources: "#<decimal id>" or the name in upper case.
struct ResourceLibrary {
  std::unordered_map<uint32_t, std::u16string> strings;  // string id -> text
  std::map<std::u16string, ResDialog> dialogs;
  std::map<std::u16string, std::vector<uint8_t>> bitmaps;  // packed DIBs
  std::map<std::u16string, std::vector<uint8_t>> icons;    // file bytes (may be empty)
  std::map<std::u16string, std::vector<uint8_t>> cursors;
  std::map<std::u16string, ResMenuItem> menus;  // the menu bar is a popup of the items
};

// The key of a resource name or integer id (as FindResourceW takes it).
std::u16string ResourceKey(const char16_t *name);

// Whether a dialog template may name this control class. Set by the window system.
typedef bool (*KnownClassFn)(const std::u16string &cls);
void SetKnownClassCheck(KnownClassFn fn);

// True when `head` (the first bytes of a file) opens a resource library.
bool LooksLikeResourceLibrary(const char *head, size_t size);

// Parses a whole resource library. False on a malformed record; *badLine then names
// the line (1-based).
// `folder` is the host folder of the library: BITMAP, ICON and CURSOR files are plain
// file names inside it.
bool ParseResourceLibrary(const std::string &text, ResourceLibrary *out, size_t *badLine,
                          const std::string &folder = std::string());

}  // namespace korvplat
