#pragma once
// Bytes where the records meet a database blob field or a byte stream: a blob holds its whole
// content, a stream has a position and writes over what stands there. Text goes in and out in
// the encodings the records name (UTF-8, UTF-16LE, the Windows ANSI code page).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tidora {

using TBytes = std::vector<std::uint8_t>;

// The content of a blob field: bytes, no encoding of their own.
class TBlobField {
 public:
  TBlobField() = default;
  explicit TBlobField(TBytes ABytes) : FBytes(std::move(ABytes)) {}

  const TBytes& AsBytes() const { return FBytes; }
  void SetBytes(TBytes ABytes) { FBytes = std::move(ABytes); }
  // The bytes one for one in a std::string, and back; nothing is converted.
  std::string AsString() const { return std::string(FBytes.begin(), FBytes.end()); }
  void SetString(std::string_view AText) { FBytes.assign(AText.begin(), AText.end()); }

  std::size_t Size() const { return FBytes.size(); }
  bool IsEmpty() const { return FBytes.empty(); }
  void Clear() { FBytes.clear(); }

  friend bool operator==(const TBlobField&, const TBlobField&) = default;

 private:
  TBytes FBytes;
};

// A byte stream in memory. A write starts at the position, overwrites what stands there and
// grows the stream when it runs past the end; nothing is ever cut. A position past the end is
// allowed: the next write fills the gap with zero bytes.
class TBytesStream {
 public:
  TBytesStream() = default;
  explicit TBytesStream(TBytes ABytes) : FBytes(std::move(ABytes)) {}

  std::size_t Position() const { return FPosition; }
  void SetPosition(std::size_t APosition) { FPosition = APosition; }
  std::size_t Size() const { return FBytes.size(); }
  const TBytes& Bytes() const { return FBytes; }

  void Write(const std::uint8_t* AData, std::size_t ACount);
  void Write(const TBytes& ABytes) { Write(ABytes.data(), ABytes.size()); }
  // Up to ACount bytes from the position; the position moves on by what was read.
  TBytes Read(std::size_t ACount);

 private:
  TBytes FBytes;
  std::size_t FPosition = 0;
};

// ---- Text encodings --------------------------------------------------------------------------

// True when AText is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view AText);
// AText with each byte that starts no well-formed sequence replaced by U+FFFD; AText itself
// when it is well-formed.
std::string RepairUtf8(std::string AText);
// The bytes RepairUtf8(AText) holds, without making it: a byte that starts no well-formed
// sequence counts three.
std::size_t RepairedUtf8Size(std::string_view AText);
// The UTF-16 code units of AText, little-endian, no byte-order mark. A byte that starts no
// well-formed sequence becomes U+FFFD.
TBytes Utf8ToUtf16LE(std::string_view AText);
// ACode as UTF-8 at the end of AOut.
void AppendUtf8(std::string& AOut, char32_t ACode);
// Bytes in the Windows ANSI code page (1252) as UTF-8. The five bytes that page leaves
// undefined map to the control characters of the same number, as Windows maps them.
std::string AnsiToUtf8(std::string_view ABytes);
// The bytes AnsiToUtf8(ABytes) holds, without making it.
std::size_t AnsiAsUtf8Size(std::string_view ABytes);

}  // namespace tidora
