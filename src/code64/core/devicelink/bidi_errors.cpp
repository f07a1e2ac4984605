// The error map of failed bidirectional-communication calls and its recording.
#include "devicelink/bidi_errors.h"

// System error to the settings API's code, searched in order up to the zero row.
struct BidiErrorRow {
  DWORD system;
  DWORD api;
};
static const BidiErrorRow kBidiErrorMap[] = {
    {102, 0},   {14, 201},  {56, 201},  {10, 202},  {2, 200},  {7, 200}, {5, 200},
    {103, 200}, {59, 200},  {101, 200}, {55, 200},  {8, 200},  {9, 200}, {58, 200},
    {60, 200},  {1, 200},   {6, 200},   {17, 200},  {18, 200}, {0, 0},
};
static_assert(sizeof kBidiErrorMap / sizeof *kBidiErrorMap == 20, "nineteen rows and the end row");
#define BIDI_API_ERROR_OTHER 200u

DWORD MapBidiError(DWORD error) {
  for (const BidiErrorRow *row = kBidiErrorMap; row->system != 0; ++row)
    if (row->system == error) return row->api;
  return BIDI_API_ERROR_OTHER;
}

void RecordBidiError(DriverContext *ctx) {
  const DWORD error = GetLastError();
  if (ctx != nullptr && ctx->work != nullptr && ctx->work->apiLastError != nullptr)
    *ctx->work->apiLastError = MapBidiError(error);
}

