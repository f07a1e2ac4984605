// The data-protection calls of the stand-in: a keyed scrambling of a value with a check
// word, keyed by a random key kept in the machine root. Not a cipher (see security.h).
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "files/file_internal.h"
#include "kernel/last_error.h"
#include "machine/machine_root.h"
#include "platform/kernel.h"
#include "platform/security.h"
#include "spooler/state_file.h"

namespace korvplat {
namespace {

// Layout of a protected value: header, nonce, the scrambled bytes, check word.
struct ProtectedHeader {
  BYTE magic[4];
  DWORD version;
  DWORD scope;  // 1 machine, 2 the current user
  // Counts only the scrambled bytes. A 5-byte value makes a blob of 32 + 5 + 16 = 53 bytes, and
  // the reader demands exactly that sum.
  DWORD length;
  // Drawn anew for each call and stored in the clear, because the reader needs it to derive the
  // same key again.
  BYTE nonce[16];
};
// The header is copied to and from the blob as raw bytes, so padding or a changed field would make
// stored values unreadable.
static_assert(sizeof(ProtectedHeader) == 32);
constexpr size_t kTagBytes = 16;
constexpr BYTE kMagic[4] = {'K', 'P', 'R', 'T'};
constexpr DWORD kVersion = 1;
constexpr DWORD kScopeMachine = 1;
constexpr DWORD kScopeUser = 2;
// Keeps the blob's total, 16777216 + 32 + 16 = 16777264 bytes at most, well inside the DWORD that
// reports it.
constexpr DWORD kLargestValue = 16u * 1024u * 1024u;
constexpr size_t kKeyWords = 4;

std::mutex g_keyLock;

// The splitmix64 step. It maps different inputs to different outputs, and stored values depend on
// its constants: change one and their check words no longer match.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The machine root's key: created once, random, kept as hex in the security folder.
bool MachineKey(uint64_t key[kKeyWords]) {
  std::string dir = MachineStateDir("security");
  if (dir.empty()) return false;
  std::string path = dir + "/protect.key";
  // Both locks are held from the read to the write. Otherwise two first callers could each create
  // a key, and values made with the one that was overwritten could not be read again.
  std::lock_guard<std::mutex> guard(g_keyLock);
  MachineLock lock("protect.key");
  std::string text;
  std::vector<uint8_t> bytes;
  // Takes the first 64 hex digits, which are 32 bytes, and so leaves out the newline that was
  // written after them. A key that can't be read in full is replaced by a new one.
  if (!ReadStateFile(path, &text) || !BytesOfHex(text.substr(0, 2 * 8 * kKeyWords), &bytes) ||
      bytes.size() != 8 * kKeyWords) {
    std::random_device rd;
    bytes.assign(8 * kKeyWords, 0);
    for (auto &b : bytes) b = static_cast<uint8_t>(rd());
    if (ReplaceHostFile(path, HexOfBytes(bytes.data(), bytes.size()) + "\n") != ERROR_SUCCESS) return false;
  }
  for (size_t i = 0; i < kKeyWords; ++i) std::memcpy(&key[i], bytes.data() + 8 * i, 8);
  return true;
}

// A running keyed hash over everything the value is bound to.
struct Binder {
  uint64_t state[2];
  void Add(const void *data, size_t size) {
    const BYTE *p = static_cast<const BYTE *>(data);
    // Each byte changes the first word, which then feeds the second, so the order of the bytes
    // matters as well as their values.
    for (size_t i = 0; i < size; ++i) {
      state[0] = Mix(state[0] ^ p[i]);
      state[1] = Mix(state[1] + state[0] + 0x51);
    }
    // Closing each part with its length keeps the borders between parts distinct: adding "ab" then
    // "c" gives another state than "a" then "bc".
    state[0] = Mix(state[0] ^ size);
  }
};

// The key of one value: the machine key, the scope (the user's name for user scope),
// the entropy and the nonce.
bool ValueKey(DWORD scope, const DATA_BLOB *entropy, const BYTE nonce[16], uint64_t out[2]) {
  uint64_t machine[kKeyWords];
  if (!MachineKey(machine)) return false;
  // The order of the parts below belongs to the format, since protecting and unprotecting must go
  // through the same sequence to reach the same key.
  Binder b{{machine[0] ^ machine[2], machine[1] ^ machine[3]}};
  b.Add(machine, sizeof(machine));
  b.Add(&scope, sizeof(scope));
  if (scope == kScopeUser) {
    WCHAR user[257] = {};
    DWORD size = 257;
    if (GetUserNameW(user, &size)) b.Add(user, WideLen(user) * sizeof(WCHAR));
  }
  // A blob whose pointer is null counts as no entropy. Entropy is never stored, so the caller must
  // supply the same bytes again.
  if (entropy != nullptr && entropy->pbData != nullptr) b.Add(entropy->pbData, entropy->cbData);
  b.Add(nonce, 16);
  out[0] = b.state[0];
  out[1] = b.state[1];
  return true;
}

// XORs the data with a stream made from the key and a block counter, so running it twice with one
// key restores the input. Byte 10, for example, uses the block made at byte 8 with counter 1,
// shifted by 16 bits.
void Scramble(const uint64_t key[2], BYTE *data, size_t size) {
  uint64_t block = 0;
  for (size_t i = 0; i < size; ++i) {
    if (i % 8 == 0) block = Mix(key[0] ^ Mix(key[1] + i / 8));
    data[i] ^= static_cast<BYTE>(block >> (8 * (i % 8)));
  }
}

// Starts from the two key words swapped and mixed, so that the check word does not begin in the
// same state as the scrambling.
void Tag(const uint64_t key[2], const BYTE *data, size_t size, BYTE out[kTagBytes]) {
  Binder b{{Mix(key[1]), Mix(key[0] ^ 0x7461670000000000ull)}};
  b.Add(data, size);
  uint64_t words[2] = {Mix(b.state[0] ^ b.state[1]), Mix(b.state[1] + 0x5A)};
  std::memcpy(out, words, kTagBytes);
}

// A null data pointer is accepted only with size 0. A null blob is refused here, so callers test
// for omitted entropy first.
bool ValidBlob(const DATA_BLOB *blob) { return blob != nullptr && (blob->pbData != nullptr || blob->cbData == 0); }

}  // namespace
}  // namespace korvplat

using korvplat::Fail;

// The description and the prompt are ignored. On success the caller owns the returned block, which
// comes from LocalAlloc.
KORVAPI BOOL WINAPI CryptProtectData(DATA_BLOB *dataIn, LPCWSTR, DATA_BLOB *entropy, PVOID,
                                     CRYPTPROTECT_PROMPTSTRUCT *, DWORD flags, DATA_BLOB *dataOut) {
  if (!korvplat::ValidBlob(dataIn) || dataOut == nullptr || (entropy != nullptr && !korvplat::ValidBlob(entropy)))
    return Fail(ERROR_INVALID_PARAMETER);
  // Cleared early so that the failures below leave an empty result.
  dataOut->cbData = 0;
  dataOut->pbData = nullptr;
  if (dataIn->cbData > korvplat::kLargestValue) return Fail(ERROR_INVALID_PARAMETER);
  korvplat::ProtectedHeader header{};
  std::memcpy(header.magic, korvplat::kMagic, sizeof(header.magic));
  header.version = korvplat::kVersion;
  header.scope = (flags & CRYPTPROTECT_LOCAL_MACHINE) != 0 ? korvplat::kScopeMachine : korvplat::kScopeUser;
  header.length = dataIn->cbData;
  std::random_device rd;
  for (BYTE &b : header.nonce) b = static_cast<BYTE>(rd());
  uint64_t key[2];
  if (!korvplat::ValueKey(header.scope, entropy, header.nonce, key)) return Fail(ERROR_FILE_NOT_FOUND);
  size_t total = sizeof(header) + header.length + korvplat::kTagBytes;
  BYTE *out = static_cast<BYTE *>(LocalAlloc(LMEM_FIXED, total));
  if (out == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  std::memcpy(out, &header, sizeof(header));
  if (header.length > 0) std::memcpy(out + sizeof(header), dataIn->pbData, header.length);
  korvplat::Scramble(key, out + sizeof(header), header.length);
  // Runs after the scrambling and covers the header too, so the reader can verify everything
  // before it unscrambles a byte.
  korvplat::Tag(key, out, sizeof(header) + header.length, out + sizeof(header) + header.length);
  dataOut->cbData = static_cast<DWORD>(total);
  dataOut->pbData = out;
  return TRUE;
}

KORVAPI BOOL WINAPI CryptUnprotectData(DATA_BLOB *dataIn, LPWSTR *description, DATA_BLOB *entropy, PVOID,
                                       CRYPTPROTECT_PROMPTSTRUCT *, DWORD, DATA_BLOB *dataOut) {
  if (!korvplat::ValidBlob(dataIn) || dataOut == nullptr || (entropy != nullptr && !korvplat::ValidBlob(entropy)))
    return Fail(ERROR_INVALID_PARAMETER);
  dataOut->cbData = 0;
  dataOut->pbData = nullptr;
  if (description != nullptr) *description = nullptr;
  korvplat::ProtectedHeader header{};
  // With at least 48 bytes present, the subtraction in the length check below can't wrap around.
  if (dataIn->cbData < sizeof(header) + korvplat::kTagBytes) return Fail(ERROR_INVALID_DATA);
  std::memcpy(&header, dataIn->pbData, sizeof(header));
  if (std::memcmp(header.magic, korvplat::kMagic, sizeof(header.magic)) != 0 || header.version != korvplat::kVersion ||
      (header.scope != korvplat::kScopeMachine && header.scope != korvplat::kScopeUser) ||
      header.length != dataIn->cbData - sizeof(header) - korvplat::kTagBytes)
    return Fail(ERROR_INVALID_DATA);
  uint64_t key[2];
  // The scope comes from the header, not from the caller's flags. Another user or other entropy
  // gives a different key, which shows up as a check word mismatch.
  if (!korvplat::ValueKey(header.scope, entropy, header.nonce, key)) return Fail(ERROR_INVALID_DATA);
  BYTE tag[korvplat::kTagBytes];
  korvplat::Tag(key, dataIn->pbData, sizeof(header) + header.length, tag);
  if (std::memcmp(tag, dataIn->pbData + sizeof(header) + header.length, sizeof(tag)) != 0)
    return Fail(ERROR_INVALID_DATA);
  // An empty value still gets a block of one byte, so success always hands back a pointer to free.
  BYTE *out = static_cast<BYTE *>(LocalAlloc(LMEM_FIXED, header.length > 0 ? header.length : 1));
  // The description was not kept, so a caller that asks for one gets an empty string in a block of
  // its own.
  WCHAR *text = description != nullptr ? static_cast<WCHAR *>(LocalAlloc(LMEM_ZEROINIT, sizeof(WCHAR))) : nullptr;
  if (out == nullptr || (description != nullptr && text == nullptr)) {
    if (out != nullptr) LocalFree(out);
    if (text != nullptr) LocalFree(text);
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  if (header.length > 0) std::memcpy(out, dataIn->pbData + sizeof(header), header.length);
  korvplat::Scramble(key, out, header.length);
  dataOut->cbData = header.length;
  dataOut->pbData = out;
  if (description != nullptr) *description = text;
  return TRUE;
}
