// The generated rows of the static value tables, as their getters see them.
#pragma once

#include <static_tables.h>

// Allowed-value rows in listing order (and the end row), the value groups (and the end
// row), and the row positions by ascending setting id.
extern const AllowedValuesRow *const g_allowedRows;
extern const AllowedValuesRow *const g_valueGroupRows;
extern const WORD *const g_allowedById;

extern const DeviceCodeRow *const g_primaryMaps[DEVICE_MAP_KIND_COUNT];
extern const DeviceCodeRow *const g_fallbackMaps[DEVICE_MAP_KIND_COUNT];
extern const DeviceCodeRow *const g_paperSizeMap;
extern const DeviceCodeRow *const g_rotatedPaperSizeMap;
extern const DeviceCodeRow *const g_mediaTypeMap;
extern const DeviceCodeRow *const g_installedOptionCodeMap;
extern const CustomMediaIdRow *const g_customMediaIds;
extern const SettingPair *const g_settingPairs;
extern const ListItemMetric *const g_listItemMetrics;
extern const QuickSettingRow *const g_quickSettings;
extern const FreeSizeLimitRow *const g_freeSizeLimits;
extern const OptionDependencyRow *const g_optionDependencies;

// The picture descriptors, bitmap ranges and the hot spots of machine 93 (and the empty table).
extern const PictureDescriptor *const g_pictureDescriptors;
extern const BitmapRangeRow *const g_bitmapRanges;
extern const HotspotEntry *const g_sourceHotspots93;
extern const HotspotEntry *const g_outputHotspots93;
extern const HotspotEntry *const g_noHotspots;
