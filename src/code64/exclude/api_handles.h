// The settings API's handles: 32-bit values mapped to open contexts through a table of
// {slot, generation}. A value is never 0 and never issued twice in the process; a value
// that is not open is refused like 0. Each handle has a recursive lock held for every call
// on it, so calls on one handle serialise and a disable waits for the calls in flight.
#pragma once

#include <cstdint>

#include "api_state.h"
#include "driver_context.h"

#define API_HANDLE_SLOTS 256u

// A handle's open context, locked for the scope of a call. Empty when the value is not
// open; the lock is released when the object goes.
class ApiHandleLock {
 public:
  explicit ApiHandleLock(int32_t handle);
  ~ApiHandleLock();
  ApiHandleLock(const ApiHandleLock &) = delete;
  ApiHandleLock &operator=(const ApiHandleLock &) = delete;

  DriverContext *context() const { return ctx_; }
  ApiHandleRecord *record() const { return record_; }
  // Closes the handle: later calls with its value are refused. Returns the context and
  // record for the caller to free (still under this call's lock).
  void Close();

 private:
  uint32_t slot_ = 0;
  bool held_ = false;
  DriverContext *ctx_ = nullptr;
  ApiHandleRecord *record_ = nullptr;
};

// Issues a new value for the context and its record; 0 when every slot is open or spent.
int32_t ApiIssueHandle(DriverContext *ctx, ApiHandleRecord *record);
// Open handles now (for tests and korvhost).
uint32_t ApiOpenHandleCount(void);
