// The tray-index table and its look-ups.
#include "modules/tray_index.h"

// Option value -> index, in the device's order, ended by option value 0.
static const TrayIndexRow kTrayIndexTable[] = {
    {0, 2},       {1, 3},       {2, 5},       {3, 6},       {25, 7},      {25, 169},    {27, 4},
    {27, 618},    {28, 8},      {25, 800},    {25, 801},    {29, 823},    {4, 439},     {5, 839},
    {6, 837},     {3, 865},     {4, 866},     {16, 13260},  {17, 13261},  {18, 13262},  {19, 13263},
    {14, 13738},  {15, 13663},  {14, 13254},  {15, 13255},  {13, 13364},  {286, 13551}, {299, 13552},
    {1, 13624},   {2, 13625},   {3, 13626},   {4, 13627},   {0, 0},
};
static_assert(sizeof(kTrayIndexTable) / sizeof(kTrayIndexTable[0]) == 32 + 1, "32 tray rows and the end row");

// The first match wins, and the value is cut to 16 bits: 0x10003 is looked up as 3 and gives index
// 1.
const TrayIndexRow *FindTrayIndexRow(LONG optionValue) {
  const SHORT value = static_cast<SHORT>(optionValue);
  const TrayIndexRow *row = kTrayIndexTable;
  for (; row->optionValue != 0; ++row)
    if (row->optionValue == value) break;
  return row;
}

// Option value 2 has index 0, just like an unlisted value; only the row from FindTrayIndexRow
// tells them apart.
DWORD GetTrayIndex(LONG optionValue) { return FindTrayIndexRow(optionValue)->index; }

// Index 3 with first 10175 gives 10178, while index 286 gives 0.
DWORD TraySettingId(DWORD first, DWORD index) { return index < TRAY_SETTING_INDEXES ? first + index : 0; }
