// Stand-in bidirectional-communication module, installed as "qv7man64.dll" in the driver
// folder. `open` reads the printer's port through the spooler,
// "KORVDEV:127.0.0.1:PORT" with an optional ",timeout=MS" (default 2000), connects to the
// stand-in device there and every later call of the table becomes one request line to it.
// A refused connection (1225), a time-out (121), a dropped connection (64) and a
// malformed frame or port (13) fail the call with that last error; a reply's bytes are
// copied only up to the caller's buffer, whatever lengths the frame claims. Every call is
// logged to "C:\KorvStandIn\qv7man64.log" with its arguments and answer.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "plugin_interfaces.h"
#include "standin_script.h"

namespace {

// Turns the calls of a method table into text lines over TCP and reads one line back for each
// request. TarvoInitializeBidiApiV2W fills the table, Open connects and files the socket in
// g_connections under a new number, and the query calls go through Call, which looks that number
// up, runs Exchange and hands the line to ParseFrame. Errors come back as plain DWORD values and
// become the thread's last error late, after sockets are closed and the lock is released. Open
// must come first; Close alone removes an entry, since a failed exchange only closes the socket
// inside it.
const char16_t kName[] = u"qv7man64";
const DWORD kRefused = 1225;
const DWORD kTimedOut = 121;
const DWORD kDropped = 64;
const DWORD kMalformed = 13;
const uint32_t kDefaultTimeoutMs = 2000;
// Two MiB of text. As a payload byte takes two hex digits, a reply can carry a little under one
// MiB of data.
const size_t kFrameLimit = 1u << 21;

struct Connection {
  // -1 marks a connection that has failed: its entry stays in the map, and later requests on it
  // fail with kDropped until Close erases it.
  int fd = -1;
  uint32_t timeoutMs = kDefaultTimeoutMs;
  // Bytes received after the last newline handed out. They belong to the next answer, so they must
  // outlive a single Exchange.
  std::string pending;
};

// Guards the map and g_next. Call holds it for a whole exchange, so requests from several threads
// run one after another, even on different devices, and a slow device delays them all.
std::mutex g_mutex;
std::map<uint64_t, Connection> g_connections;
// Handles count up and are not reused, so a number kept after Close finds no entry instead of
// somebody else's connection.
uint64_t g_next = 0xB1D1;

void Log(const std::string &line) {
  standin::Script script(kName);  // keeps the thread's last error as it is
  script.Log(line);
}

std::string Num(uint64_t value) { return std::to_string(value); }

// The printer's port name, from the spooler.
std::u16string PortOf(const char16_t *printer) {
  // Stays empty when the printer is null, cannot be opened or reports no port. ParsePort rejects
  // an empty name, so Open then fails with kMalformed.
  std::u16string port;
  HANDLE handle = nullptr;
  if (printer == nullptr || !OpenPrinterW(printer, &handle, nullptr)) return port;
  DWORD needed = 0;
  // Called without a buffer just to learn the size; its failure is expected, and needed is what
  // counts.
  GetPrinterW(handle, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed + 1);
  if (needed != 0 && GetPrinterW(handle, 2, buffer.data(), needed, &needed)) {
    // At level 2 the strings lie in the same buffer as the structure, so the port name is copied
    // out before the buffer is freed.
    const auto *info = reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data());
    if (info->pPortName != nullptr) port = info->pPortName;
  }
  ClosePrinter(handle);
  return port;
}

// "KORVDEV:HOST:PORT[,timeout=MS]" into its parts; false when it is not that form.
bool ParsePort(const std::string &text, std::string *host, uint16_t *port, uint32_t *timeoutMs) {
  const std::string prefix = "KORVDEV:";
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  std::string rest = text.substr(prefix.size());
  *timeoutMs = kDefaultTimeoutMs;
  const size_t comma = rest.find(',');
  if (comma != std::string::npos) {
    const std::string option = rest.substr(comma + 1);
    rest.erase(comma);
    if (option.compare(0, 8, "timeout=") != 0) return false;
    char *end = nullptr;
    const unsigned long ms = std::strtoul(option.c_str() + 8, &end, 10);
    // The first test catches a missing number, the second catches trailing text such as "500ms".
    // The upper bound of ten minutes also keeps the value within the int that poll takes.
    if (end == option.c_str() + 8 || *end != 0 || ms == 0 || ms > 600000) return false;
    *timeoutMs = static_cast<uint32_t>(ms);
  }
  // The last colon separates host and port; a colon at position 0 would mean an empty host.
  const size_t colon = rest.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  *host = rest.substr(0, colon);
  char *end = nullptr;
  const unsigned long number = std::strtoul(rest.c_str() + colon + 1, &end, 10);
  // The range is checked before the narrowing cast, as 65536 would otherwise become port 0.
  if (end == rest.c_str() + colon + 1 || *end != 0 || number == 0 || number > 65535) return false;
  *port = static_cast<uint16_t>(number);
  return true;
}

// Connects within the time-out; the socket, or -1 with the last error to set.
int Connect(const std::string &host, uint16_t port, uint32_t timeoutMs, DWORD *error) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // Accepts a dotted IPv4 address only: no name lookup happens, so "localhost" fails as malformed.
  // The comma expression stores the error and then yields -1.
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return *error = kMalformed, -1;
  // Non-blocking, so that connect returns at once and poll sets the limit on waiting. The socket
  // stays that way, which is why Exchange polls as well.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return *error = kRefused, -1;
  int rc = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
  if (rc != 0 && errno == EINPROGRESS) {
    pollfd p = {fd, POLLOUT, 0};
    rc = poll(&p, 1, static_cast<int>(timeoutMs));
    if (rc == 0) {
      close(fd);
      return *error = kTimedOut, -1;
    }
    // A socket also becomes writable when its connect has failed, so poll alone does not prove
    // success; SO_ERROR tells the two apart.
    int failure = 0;
    socklen_t length = sizeof failure;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length);
    rc = (rc > 0 && failure == 0) ? 0 : -1;
  }
  if (rc != 0) {
    close(fd);
    return *error = kRefused, -1;
  }
  return fd;
}

// One request and its answer line; false with the last error to set. A time-out, a drop
// or a malformed frame closes the connection: a late answer would answer the next request.
bool Exchange(Connection *c, const std::string &request, std::string *answer, DWORD *error) {
  if (c->fd < 0) return *error = kDropped, false;
  const std::string line = request + "\n";
  // send may accept only part of the line, so the loop continues from the first unsent byte.
  for (size_t sent = 0; sent < line.size();) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE could
    // end the whole process.
    const ssize_t n = send(c->fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EAGAIN) {
      pollfd p = {c->fd, POLLOUT, 0};
      if (poll(&p, 1, static_cast<int>(c->timeoutMs)) <= 0) return *error = kTimedOut, false;
      continue;
    }
    if (n <= 0) return *error = kDropped, false;
    sent += static_cast<size_t>(n);
  }
  for (;;) {
    // Looks at the kept bytes before reading, because one recv can bring more than a line. With "E
    // 5\nR 1" pending, the answer is "E 5" and "R 1" stays for the next call.
    const size_t end = c->pending.find('\n');
    if (end != std::string::npos) {
      *answer = c->pending.substr(0, end);
      c->pending.erase(0, end + 1);
      return true;
    }
    // Tested before each read, so pending can pass the limit by at most one chunk.
    if (c->pending.size() > kFrameLimit) return *error = kMalformed, false;
    // The time-out applies to each wait, not to the whole answer: a device that keeps sending
    // pieces in time can take longer in total.
    pollfd p = {c->fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(c->timeoutMs));
    if (ready == 0) return *error = kTimedOut, false;
    char chunk[4096];
    const ssize_t got = ready > 0 ? recv(c->fd, chunk, sizeof chunk, 0) : -1;
    // Zero means the peer closed its side. A partial line still in pending is not used as an
    // answer.
    if (got <= 0) return *error = kDropped, false;
    c->pending.append(chunk, static_cast<size_t>(got));
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A decoded answer: "R result needed error hex" or "E error".
struct Frame {
  // Tells an "R" reply from an "E" reply; after an "E" the error field alone is filled.
  bool ok = false;
  // Wide enough for both readings of the number: Query narrows it to a signed 32-bit value,
  // QueryJob to an unsigned one.
  int64_t result = 0;
  uint64_t needed = 0;
  uint64_t error = 0;
  std::string bytes;
};

// Eleven characters just fit "-2147483648", and at that length strtoll cannot overflow. The value
// is written only on success.
bool ParseNumber(const std::string &word, int64_t low, int64_t high, int64_t *value) {
  if (word.empty() || word.size() > 11) return false;
  char *end = nullptr;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  if (*end != 0 || v < low || v > high) return false;
  *value = v;
  return true;
}

bool ParseFrame(const std::string &line, Frame *frame) {
  std::vector<std::string> words;
  size_t at = 0;
  // The test is <= so that a trailing space yields an empty last word. "R 0 0 0 " has five words
  // and means no bytes, while "R 0 0 0" has four and is malformed.
  while (at <= line.size()) {
    const size_t space = line.find(' ', at);
    words.push_back(line.substr(at, space == std::string::npos ? std::string::npos : space - at));
    if (space == std::string::npos) break;
    at = space + 1;
  }
  int64_t v = 0;
  // An "E" line is a well-formed frame, so this returns true; Call turns ok == false into the
  // failure.
  if (words.size() == 2 && words[0] == "E") {
    if (!ParseNumber(words[1], 0, 0xFFFFFFFFll, &v)) return false;
    frame->ok = false;
    frame->error = static_cast<uint64_t>(v);
    return true;
  }
  if (words.size() != 5 || words[0] != "R") return false;
  if (!ParseNumber(words[1], INT32_MIN, 0xFFFFFFFFll, &frame->result)) return false;
  if (!ParseNumber(words[2], 0, 0xFFFFFFFFll, &v)) return false;
  frame->needed = static_cast<uint64_t>(v);
  if (!ParseNumber(words[3], 0, 0xFFFFFFFFll, &v)) return false;
  frame->error = static_cast<uint64_t>(v);
  const std::string &hex = words[4];
  if (hex.size() % 2 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // Two digits make a byte: "4F4B" gives 4*16+15 = 79 and 4*16+11 = 75, the text "OK".
    frame->bytes += static_cast<char>(hi * 16 + lo);
  }
  frame->ok = true;
  return true;
}

// Sends one request on a device's connection; false with the thread's last error set.
bool Call(uint64_t device, const std::string &request, Frame *frame) {
  // Collected here and set after the locked block, so that closing a socket cannot overwrite the
  // last error the caller will see.
  DWORD error = 0;
  std::string answer;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_connections.find(device);
    if (it == g_connections.end()) {
      error = ERROR_INVALID_HANDLE;
    } else if (!Exchange(&it->second, request, &answer, &error)) {
      // The descriptor may already be -1, since Exchange also fails on a connection that was
      // closed earlier.
      if (it->second.fd >= 0) close(it->second.fd);
      it->second.fd = -1;
    } else if (!ParseFrame(answer, frame)) {
      error = kMalformed;
      close(it->second.fd);
      it->second.fd = -1;
    }
  }
  if (error != 0) {
    SetLastError(error);
    return false;
  }
  // The device refused the request but the exchange itself worked, so the connection stays open
  // for the next one.
  if (!frame->ok) {
    SetLastError(static_cast<DWORD>(frame->error));
    return false;
  }
  // An "R" reply may succeed and still carry an error code. With zero, the thread's last error is
  // left as it was.
  if (frame->error != 0) SetLastError(static_cast<DWORD>(frame->error));
  return true;
}

uint32_t Open(const char16_t *printerName, uint64_t *device, uint32_t *ok) {
  const std::u16string printer = printerName != nullptr ? printerName : u"";
  const std::string port = standin::Script::Utf8(PortOf(printerName));
  if (ok != nullptr) *ok = 0;
  std::string host;
  uint16_t number = 0;
  uint32_t timeoutMs = 0;
  DWORD error = 0;
  int fd = -1;
  // Missing output pointers are reported like a bad port and stop the call before any connection
  // is made.
  if (device == nullptr || ok == nullptr || !ParsePort(port, &host, &number, &timeoutMs))
    error = kMalformed;
  else
    fd = Connect(host, number, timeoutMs, &error);
  if (fd >= 0) {
    // The new number and its entry are made under one lock, so two threads opening at once get
    // different handles.
    std::lock_guard<std::mutex> lock(g_mutex);
    *device = g_next++;
    Connection &c = g_connections[*device];
    c.fd = fd;
    c.timeoutMs = timeoutMs;
    *ok = 1;
  }
  Log("open(" + standin::Script::Utf8(printer) + ") port " + port + " -> " +
      (fd >= 0 ? "1" : "0 error " + Num(error)));
  // Set last, after the log line, so the caller finds the reason for the failure.
  if (fd < 0) SetLastError(error);
  return fd >= 0 ? 1u : 0u;
}

void Close(uint64_t device) {
  {
    // Waits for a running exchange to finish, so a socket is not closed while another thread reads
    // from it. An unknown handle is ignored, and nothing is sent to the device.
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_connections.find(device);
    if (it != g_connections.end()) {
      if (it->second.fd >= 0) close(it->second.fd);
      g_connections.erase(it);
    }
  }
  Log("close");
}

uint32_t BeginQuery(uint64_t device, uint64_t *job, uint32_t flags, uint64_t *) {
  Frame frame;
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%X", flags);
  // Sent in decimal though logged in hex: flags 0x10 go out as "BEGIN 16".
  const bool done = Call(device, "BEGIN " + Num(flags), &frame);
  // The job handle is the device number itself, which lets Query find the connection through the
  // same map.
  if (done && job != nullptr) *job = device;
  Log(std::string("beginQuery(") + hex + ") -> " + (done ? "1" : "0 error " + Num(GetLastError())));
  return done ? 1u : 0u;
}

// The request carries neither kind nor one; they show up in the log alone. As in BeginQuery, the
// handle given back is the device number.
uint32_t BeginQueryEx(uint64_t device, uint64_t *info, uint16_t kind, uint32_t one) {
  Frame frame;
  const bool done = Call(device, "BEGINEX", &frame);
  if (done && info != nullptr) *info = device;
  Log("beginQueryEx(" + Num(kind) + ", " + Num(one) + ") -> " + (done ? "1" : "0 error " + Num(GetLastError())));
  return done ? 1u : 0u;
}

uint32_t GetModelName(uint64_t device, uint32_t zero, char16_t *buffer, uint32_t chars) {
  Frame frame;
  // The buffer tests come first, so nothing is sent when there is no room for an answer. They also
  // keep chars - 1 below from wrapping.
  const bool done = buffer != nullptr && chars != 0 && Call(device, "MODEL", &frame);
  if (done) {
    const size_t n = std::min<size_t>(frame.bytes.size(), chars - 1);
    // Widened through unsigned char so that byte 0xE9 becomes U+00E9 and is not sign-extended.
    // With chars 4, "Laser" is cut to "Las" plus the terminator.
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<unsigned char>(frame.bytes[i]);
    buffer[n] = 0;
  }
  Log("getModelName(" + Num(zero) + ", " + Num(chars) + ") -> " + (done ? "1 " + frame.bytes : "0 error " + Num(GetLastError())));
  return done ? 1u : 0u;
}

// The reply's bytes into the caller's buffer, never more than it holds; the bytes copied.
size_t CopyReply(const Frame &frame, void *buffer, uint32_t size) {
  const size_t n = buffer == nullptr ? 0 : std::min<size_t>(frame.bytes.size(), size);
  if (n != 0) std::memcpy(buffer, frame.bytes.data(), n);
  return n;
}

// Shows the copied bytes in the log as 32-bit numbers in the machine's byte order, 16 at most. An
// incomplete tail is left out: 10 copied bytes print two numbers.
std::string Entries(const Frame &frame, size_t copied) {
  std::string out;
  for (size_t i = 0; i + 4 <= copied && i < 64; i += 4) {
    uint32_t v = 0;
    std::memcpy(&v, frame.bytes.data() + i, 4);
    out += ' ';
    out += Num(v);
  }
  return out;
}

int32_t Query(uint64_t job, uint32_t id, void *buffer, uint32_t size, uint32_t *needed) {
  Frame frame;
  // A null buffer counts as size 0, so the device is told the room that really exists, whatever
  // size the caller passed.
  const uint32_t asked = buffer != nullptr ? size : 0;
  const bool done = Call(job, "Q " + Num(id) + " " + Num(asked), &frame);
  int32_t result = -1;
  size_t copied = 0;
  if (needed != nullptr) *needed = done ? static_cast<uint32_t>(frame.needed) : 0;
  if (done) {
    // The cast folds the upper half into negatives: a reply of 4294967295 is returned as -1, the
    // same value a failed call gives.
    result = static_cast<int32_t>(frame.result);
    copied = CopyReply(frame, buffer, asked);
  }
  const DWORD error = GetLastError();
  Log("query(" + Num(id) + ", " + (buffer != nullptr ? "buffer" : "NULL") + ", " + Num(asked) + ") -> " +
      (done ? std::to_string(result) + " needed " + Num(frame.needed) + " bytes " + Num(copied) + Entries(frame, copied)
            : "-1 error " + Num(error)));
  return result;
}

// Works as Query does but reports failure as 0 instead of -1, and returns the result unsigned.
uint32_t QueryJob(uint64_t info, uint16_t kind, uint32_t item, void *buffer, uint32_t size, uint32_t *needed) {
  Frame frame;
  const uint32_t asked = buffer != nullptr ? size : 0;
  const bool done = Call(info, "J " + Num(item) + " " + Num(asked), &frame);
  uint32_t result = 0;
  size_t copied = 0;
  if (needed != nullptr) *needed = done ? static_cast<uint32_t>(frame.needed) : 0;
  if (done) {
    result = static_cast<uint32_t>(frame.result);
    copied = CopyReply(frame, buffer, asked);
  }
  const DWORD error = GetLastError();
  Log("queryJob(" + Num(kind) + ", " + Num(item) + ", " + (buffer != nullptr ? "buffer" : "NULL") + ", " + Num(asked) +
      ") -> " + (done ? Num(result) + " needed " + Num(frame.needed) + " bytes " + Num(copied) : "0 error " + Num(error)));
  return result;
}

}  // namespace

STANDIN_EXPORT uint32_t TarvoInitializeBidiApiV2W(BidiApiTable *table) {
  // A null table is refused before anything is written or logged.
  if (table == nullptr) return 0;
  table->open = Open;
  table->close = Close;
  table->beginQuery = BeginQuery;
  table->beginQueryEx = BeginQueryEx;
  table->getModelName = GetModelName;
  table->unused = nullptr;
  table->query = Query;
  table->queryJob = QueryJob;
  Log("initialize");
  return 1;
}
