// The output channel's interfaces: the exports of the spool module and the method table
// of a filter plug-in, as the rendering library calls them.
#pragma once

#include "platform/win_types.h"

// Spool module exports, looked up by name.
typedef HANDLE(WINAPI *PFN_DrvSplStartDocEx)(HANDLE printer, DWORD jobId);
typedef HANDLE(WINAPI *PFN_DrvSplStartDoc)(HANDLE printer, DWORD jobId);
typedef BOOL(WINAPI *PFN_DrvSplStartPage)(HANDLE channel);
typedef BOOL(WINAPI *PFN_DrvSplWritePrinter)(HANDLE channel, LPVOID bytes, DWORD count, LPDWORD written);
typedef BOOL(WINAPI *PFN_DrvSplEndPage)(HANDLE channel);
typedef BOOL(WINAPI *PFN_DrvSplEndDoc)(HANDLE channel);
typedef BOOL(WINAPI *PFN_DrvSplClose)(HANDLE channel);

// The names handed to a filter's open: count strings (the registered filters, the spool
// module's path, a NULL entry), packed to 4 bytes.
#pragma pack(push, 4)
typedef struct FilterNameList {
  DWORD count;
  char **names;
} FilterNameList;
static_assert(sizeof(FilterNameList) == 12);

// A filter plug-in's method table, packed to 4 bytes.
typedef struct FilterInterface {
  DWORD reserved;
  BOOL(WINAPI *open)(HANDLE *channel, char **names);
  void(WINAPI *close)(HANDLE channel);
  void(WINAPI *startDoc)(HANDLE channel, HANDLE printer, DWORD jobId);
  void(WINAPI *endDoc)(HANDLE channel);
  void(WINAPI *startPage)(HANDLE channel);
  BOOL(WINAPI *endPage)(HANDLE channel);
  BOOL(WINAPI *write)(HANDLE channel, const void *bytes, DWORD count, DWORD *written);
} FilterInterface;
#pragma pack(pop)
static_assert(sizeof(FilterInterface) == 60);
static_assert(offsetof(FilterInterface, open) == 4);
static_assert(offsetof(FilterInterface, write) == 52);

#define FILTER_INTERFACE_VERSION 0x100u
typedef BOOL(WINAPI *PFN_IKORVGetInterface)(DWORD version, FilterInterface **table);
typedef void(WINAPI *PFN_IKORVDisposeInterface)(FilterInterface *table);
