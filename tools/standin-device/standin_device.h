// The stand-in device: listens on 127.0.0.1 and answers a line protocol from a device
// script, as a printer answers the driver's configuration query.
//
// Protocol, one line each way (numbers decimal, bytes as hex):
//   "MODEL"          -> "R 1 <bytes> 0 <hex of the model name, 8-bit>"
//   "BEGIN <flags>"  -> "R 1 0 0 " or "E <last error>"
//   "BEGINEX"        -> "R 1 0 0 "
//   "Q <id> <size>"  -> "R <result> <needed> <last error> <hex of at most size bytes>"
//   "J <item> <size>"-> the same for a job item
// A request the device does not understand is answered "E 13".
//
// Script, one directive a line ('#' starts a comment):
//   model NAME
//   begin ok | begin fail ERROR
//   query ID u32 N N ... | query ID text TEXT | query ID hex HEX
//   query ID result N | query ID needed N | query ID error N | query ID delay MS | query ID drop
//   query ID frame LINE (LINE is sent as the whole answer, well formed or not)
//   item ITEM ... (the same words, for a job item)
// A query's result is its 32-bit entries (a text's bytes / 4, at least 1) unless told; a
// job item's is 1 when it has a reply, else 0; the needed size is the reply's bytes unless
// told. "drop" closes the connection instead of answering; "delay" answers that late.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace standin_device {

struct Reply {
  std::string bytes;
  bool hasReply = false;
  bool hasResult = false;
  int32_t result = 0;
  bool hasNeeded = false;
  uint32_t needed = 0;
  uint32_t error = 0;
  uint32_t delayMs = 0;
  bool drop = false;
  bool hasFrame = false;
  std::string frame;
};

struct DeviceScript {
  std::string model = "KORV SL93";
  bool beginOk = true;
  uint32_t beginError = 0;
  std::map<uint32_t, Reply> queries;
  std::map<uint32_t, Reply> items;
};

// Parses a script; false with the line's number and what is wrong in `error`.
bool ParseScript(const std::string &text, DeviceScript *script, std::string *error);

// The answer line (without its line break) to one request line; `drop` is set when the
// connection is to be closed instead, `delayMs` when the answer is to wait.
std::string Answer(const DeviceScript &script, const std::string &request, bool *drop, uint32_t *delayMs);

class Device {
 public:
  Device() = default;
  Device(const Device &) = delete;
  Device &operator=(const Device &) = delete;
  ~Device() { Stop(); }
  // Listens on 127.0.0.1:`port` (0: the system chooses) and answers on a thread of its own.
  bool Start(const DeviceScript &script, uint16_t port = 0);
  uint16_t Port() const { return port_; }
  // Every request line received so far, in order.
  std::vector<std::string> Requests();
  // Stops listening, closes every connection and joins the threads.
  void Stop();

 private:
  void AcceptLoop();
  void Serve(int fd);

  DeviceScript script_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<int> fds_;
  std::vector<std::string> requests_;
};

}  // namespace standin_device
