// The stand-in device: its script, the answer to each request line and the socket server.
#include "standin_device.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace standin_device {

namespace {

const uint32_t kMalformed = 13;
const size_t kLineLimit = 256;

// Base 0 accepts decimal, 0x hex and leading-zero octal, so "0x10" gives 16 and "010" gives 8. The
// whole word must be used up and fit in 64 bits, otherwise *value stays untouched. A leading minus
// goes through strtoll and wraps: "-1" becomes 2^64 - 1, which a cast to int32_t turns back into
// -1.
bool Number(const std::string &word, uint64_t *value) {
  if (word.empty()) return false;
  char *end = nullptr;
  // The conversions set errno on overflow but never clear it, so a stale value would reject a good
  // number.
  errno = 0;
  const bool negative = word[0] == '-';
  const unsigned long long v = negative ? static_cast<unsigned long long>(std::strtoll(word.c_str(), &end, 0))
                                        : std::strtoull(word.c_str(), &end, 0);
  if (errno != 0 || end == nullptr || *end != 0) return false;
  *value = v;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Hex(const std::string &bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// The rest of a line after its first `words` words and their spaces.
std::string RestAfter(const std::string &line, int words) {
  // For "query 5 text A  B" and 3 words, `at` stops just after "text" and the result is "A  B",
  // with its inner spaces kept. A line with fewer words gives an empty string.
  size_t at = 0;
  for (int i = 0; i < words; ++i) {
    at = line.find_first_not_of(' ', at);
    at = at == std::string::npos ? line.size() : line.find(' ', at);
    if (at == std::string::npos) return "";
  }
  at = line.find_first_not_of(' ', at);
  return at == std::string::npos ? "" : line.substr(at);
}

// The caller has already read the directive and the id from `in`, so the reply word comes next and
// RestAfter skips three words of `line`. A return of the form `*what = ..., false` stores the
// message and then yields false.
bool ParseReply(std::istringstream &in, const std::string &line, Reply *reply, std::string *what) {
  std::string word;
  in >> word;
  uint64_t value = 0;
  if (word == "u32") {
    std::string number;
    reply->bytes.clear();
    while (in >> number) {
      if (!Number(number, &value)) return *what = "not a number: " + number, false;
      const uint32_t v = static_cast<uint32_t>(value);
      // Entries are kept in the host's byte order. "u32 1 2" makes 8 bytes, from which Answer
      // derives a query result of 2.
      reply->bytes.append(reinterpret_cast<const char *>(&v), 4);
    }
    reply->hasReply = true;
  } else if (word == "text") {
    reply->bytes = RestAfter(line, 3);
    reply->hasReply = true;
  } else if (word == "hex") {
    // Groups are joined before pairing, so "4 B4F" is accepted and gives the bytes 4B and 4F.
    std::string digits, all;
    while (in >> digits) all += digits;
    if (all.size() % 2 != 0) return *what = "odd number of hex digits", false;
    reply->bytes.clear();
    for (size_t i = 0; i < all.size(); i += 2) {
      const int hi = HexDigit(all[i]), lo = HexDigit(all[i + 1]);
      if (hi < 0 || lo < 0) return *what = "not hex: " + all.substr(i, 2), false;
      reply->bytes += static_cast<char>(hi * 16 + lo);
    }
    reply->hasReply = true;
  } else if (word == "frame") {
    reply->frame = RestAfter(line, 3);
    reply->hasFrame = true;
  } else if (word == "drop") {
    reply->drop = true;
  } else if (word == "result" || word == "needed" || word == "error" || word == "delay") {
    std::string number;
    if (!(in >> number) || !Number(number, &value)) return *what = word + " needs a number", false;
    if (word == "result") reply->hasResult = true, reply->result = static_cast<int32_t>(value);
    if (word == "needed") reply->hasNeeded = true, reply->needed = static_cast<uint32_t>(value);
    if (word == "error") reply->error = static_cast<uint32_t>(value);
    if (word == "delay") reply->delayMs = static_cast<uint32_t>(value);
  } else {
    return *what = "unknown reply word: " + word, false;
  }
  return true;
}

std::string Line(int32_t result, uint32_t needed, uint32_t error, const std::string &bytes) {
  return "R " + std::to_string(result) + " " + std::to_string(needed) + " " + std::to_string(error) + " " + Hex(bytes);
}

}  // namespace

// Works on a local copy and assigns it at the end, so a bad line leaves *script as it was. `error`
// may be null, `script` may not.
bool ParseScript(const std::string &text, DeviceScript *script, std::string *error) {
  DeviceScript parsed;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t hash = line.find('#');
    // The cut comes before any word is read, so a model name, text or frame cannot contain '#'.
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string word, what;
    if (!(in >> word)) continue;
    bool ok = true;
    if (word == "model") {
      parsed.model = RestAfter(line, 1);
    } else if (word == "begin") {
      std::string how, code;
      in >> how;
      uint64_t value = 0;
      if (how == "ok") {
        parsed.beginOk = true;
      } else if (how == "fail" && (in >> code) && Number(code, &value)) {
        parsed.beginOk = false;
        parsed.beginError = static_cast<uint32_t>(value);
      } else {
        ok = false, what = "begin takes ok or fail ERROR";
      }
    } else if (word == "query" || word == "item") {
      std::string id;
      uint64_t value = 0;
      if (!(in >> id) || !Number(id, &value)) {
        ok = false, what = word + " needs an id";
      } else {
        // operator[] creates the Reply on first mention and finds it again later, so "query 5 hex
        // 01" and then "query 5 delay 50" build one reply. The id is cut to 32 bits: -1 is stored
        // as 4294967295.
        Reply &reply = (word == "query" ? parsed.queries : parsed.items)[static_cast<uint32_t>(value)];
        ok = ParseReply(in, line, &reply, &what);
      }
    } else {
      ok = false, what = "unknown directive: " + word;
    }
    if (!ok) {
      if (error != nullptr) *error = "line " + std::to_string(number) + ": " + what;
      return false;
    }
  }
  *script = parsed;
  return true;
}

// Uses nothing but its arguments, so connection threads can run it at once on the same unchanging
// script. Both out pointers are written first and must not be null.
std::string Answer(const DeviceScript &script, const std::string &request, bool *drop, uint32_t *delayMs) {
  *drop = false;
  *delayMs = 0;
  std::istringstream in(request);
  std::string verb, a, b, extra;
  in >> verb >> a >> b >> extra;
  uint64_t first = 0, size = 0;
  if (verb == "MODEL" && a.empty()) return Line(1, static_cast<uint32_t>(script.model.size()), 0, script.model);
  if (verb == "BEGIN" && Number(a, &first) && b.empty())
    return script.beginOk ? Line(1, 0, 0, "") : "E " + std::to_string(script.beginError);
  if (verb == "BEGINEX" && a.empty()) return Line(1, 0, 0, "");
  // Ids too large are refused here, not cut as in the script: "Q -1 4" reads as 2^64 - 1 and gets
  // the error answer.
  if ((verb != "Q" && verb != "J") || !Number(a, &first) || !Number(b, &size) || !extra.empty() ||
      first > 0xFFFFFFFFu || size > 0xFFFFFFFFu)
    return "E " + std::to_string(kMalformed);
  const std::map<uint32_t, Reply> &table = verb == "Q" ? script.queries : script.items;
  auto it = table.find(static_cast<uint32_t>(first));
  // An id the script lacks is still a well-formed request, so it gets zeros instead of an error
  // line.
  if (it == table.end()) return Line(0, 0, 0, "");
  const Reply &reply = it->second;
  *drop = reply.drop;
  *delayMs = reply.delayMs;
  // `drop` and `delayMs` are already set, so they apply to a frame too, while the requested size
  // does not.
  if (reply.hasFrame) return reply.frame;
  const uint32_t bytes = static_cast<uint32_t>(reply.bytes.size());
  // The size and the default result come from the whole reply, not the part that fits: with 8
  // bytes stored, "Q 5 0" gives "R 2 8 0 " and no data.
  const uint32_t needed = reply.hasNeeded ? reply.needed : bytes;
  int32_t result = 0;
  if (reply.hasResult)
    result = reply.result;
  else if (verb == "J")
    result = reply.hasReply ? 1 : 0;
  else
    result = bytes == 0 ? 0 : static_cast<int32_t>(bytes < 4 ? 1 : bytes / 4);
  const std::string sent = size == 0 ? std::string() : reply.bytes.substr(0, static_cast<size_t>(size));
  return Line(result, needed, reply.error, sent);
}

// Fails while already listening, but may be called again after Stop, and earlier requests are then
// kept. script_ is set before the threads exist and stays fixed while they run, so Serve reads it
// without the mutex.
bool Device::Start(const DeviceScript &script, uint16_t port) {
  if (listener_ >= 0) return false;
  script_ = script;
  stopping_ = false;
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return false;
  const int one = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(listener_, 8) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    close(listener_);
    listener_ = -1;
    return false;
  }
  // With port 0 the system picks the number during bind, so it is read back through getsockname.
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread(&Device::AcceptLoop, this);
  return true;
}

std::vector<std::string> Device::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void Device::Stop() {
  if (listener_ < 0) return;
  stopping_ = true;
  // Wakes the blocked accept4. The descriptor is closed only after the join, so the acceptor never
  // uses a number that has been reused.
  shutdown(listener_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  close(listener_);
  listener_ = -1;
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : fds_)
      if (fd >= 0) shutdown(fd, SHUT_RDWR);
    // The threads are moved out so that they can be joined without the mutex, which Serve needs in
    // order to finish; joining under the lock would deadlock.
    threads.swap(connections_);
  }
  for (std::thread &t : threads) t.join();
  std::lock_guard<std::mutex> lock(mutex_);
  for (int fd : fds_)
    if (fd >= 0) close(fd);
  fds_.clear();
}

void Device::AcceptLoop() {
  while (!stopping_) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      close(fd);
      return;
    }
    // Recorded before the thread starts and under the same lock, so Serve's cleanup is sure to
    // find its entry.
    fds_.push_back(fd);
    connections_.emplace_back(&Device::Serve, this, fd);
  }
}

void Device::Serve(int fd) {
  // TCP keeps no line boundaries, so an incomplete line waits here for the next recv, and several
  // lines in one chunk are answered in turn.
  std::string pending;
  char chunk[512];
  bool open = true;
  while (open && !stopping_) {
    const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    pending.append(chunk, static_cast<size_t>(got));
    size_t end;
    while (open && (end = pending.find('\n')) != std::string::npos) {
      std::string request = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!request.empty() && request.back() == '\r') request.pop_back();
      {
        // Logged before the delay or drop, so unanswered requests are listed too. The lock ends
        // before the waiting and sending, which would otherwise hold up other connections.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      bool drop = false;
      uint32_t delay = 0;
      std::string answer = Answer(script_, request, &drop, &delay) + "\n";
      // Sleeps in 10 ms steps so that Stop is noticed early; a delay of 25 takes three steps,
      // about 30 ms.
      for (uint32_t waited = 0; waited < delay && !stopping_; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (drop || stopping_) {
        open = false;
        break;
      }
      for (size_t sent = 0; sent < answer.size();) {
        // send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a SIGPIPE that could end the process.
        const ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
          open = false;
          break;
        }
        sent += static_cast<size_t>(n);
      }
    }
    if (pending.size() > kLineLimit) {
      const std::string answer = "E " + std::to_string(kMalformed) + "\n";
      send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
      break;
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  for (int &known : fds_)
    if (known == fd) {
      shutdown(fd, SHUT_RDWR);
      close(fd);
      // The system may reuse the closed number, so the entry becomes -1 and Stop cannot shut down
      // an unrelated descriptor.
      known = -1;
    }
}

}  // namespace standin_device
