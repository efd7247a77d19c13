/*
 * Converts text between UTF-8, UTF-16LE and code page 1252, and moves bytes in and out of a stream
 * at its current position. The functions that read UTF-8 walk it with one shared decoder and step
 * by the length it reports, so they agree on what is well-formed and how far a bad byte reaches.
 * Each function that only counts bytes follows the same rules as the one that builds the text, so
 * the two must change together.
 */
#include "common/Blob.h"

#include <algorithm>
#include <array>

namespace tidora {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kReplacementBytes = 3;  // U+FFFD in UTF-8

// The code point at AText[APos] and its length in bytes; no value when no well-formed sequence
// starts there.
std::optional<char32_t> DecodeAt(std::string_view AText, std::size_t APos, std::size_t& ALength) {
  // Plain char may be signed; without the cast a lead such as 0xE2 could compare as a negative
  // number.
  const auto byte = [&](std::size_t AIndex) { return static_cast<unsigned char>(AText[AIndex]); };
  const unsigned char lead = byte(APos);
  // Set before any return: a failed decode then moves the caller on by one byte, where a length of
  // 0 would keep its loop in place for good.
  ALength = 1;
  if (lead < 0x80) return static_cast<char32_t>(lead);

  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  // 0xC0 and 0xC1 could only start overlong forms, so they fail along with stray continuation
  // bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the text fails byte by byte: a final E2 82 becomes two
  // replacements.
  if (APos + length > AText.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(APos + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  // Catches what the lead byte alone lets through: E0 80 80 (0, below 0x800), ED A0 80 (the
  // surrogate 0xD800) and F4 90 80 80 (0x110000).
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  ALength = length;
  return value;
}

// Low byte first; bits above the low 16 are dropped, so larger codes must be split into surrogates
// before the call.
void AppendUnit(TBytes& AOut, char32_t AUnit) {
  AOut.push_back(static_cast<std::uint8_t>(AUnit & 0xFF));
  AOut.push_back(static_cast<std::uint8_t>((AUnit >> 8) & 0xFF));
}

// Code page 1252, bytes 0x80 to 0x9F; every other byte is the code point of its own value.
constexpr std::array<char16_t, 32> kAnsiHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t AnsiCode(unsigned char AByte) {
  return (AByte >= 0x80 && AByte <= 0x9F) ? kAnsiHigh[AByte - 0x80] : AByte;
}

// These limits must stay equal to those in AppendUtf8, or the counted size no longer matches the
// text.
std::size_t Utf8Length(char32_t ACode) {
  if (ACode < 0x80) return 1;
  if (ACode < 0x800) return 2;
  if (ACode < 0x10000) return 3;
  return 4;
}

}  // namespace

void AppendUtf8(std::string& AOut, char32_t ACode) {
  if (ACode < 0x80) {
    AOut += static_cast<char>(ACode);
  } else if (ACode < 0x800) {
    AOut += static_cast<char>(0xC0 | (ACode >> 6));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  } else if (ACode < 0x10000) {
    AOut += static_cast<char>(0xE0 | (ACode >> 12));
    AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  } else {
    AOut += static_cast<char>(0xF0 | (ACode >> 18));
    AOut += static_cast<char>(0x80 | ((ACode >> 12) & 0x3F));
    AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  }
}

// ---- TBytesStream --------------------------------------------------------------------------

void TBytesStream::Write(const std::uint8_t* AData, std::size_t ACount) {
  // Returning before the resize keeps an empty write past the end from growing the stream.
  if (ACount == 0) return;
  if (FPosition + ACount > FBytes.size()) FBytes.resize(FPosition + ACount, 0);
  std::copy(AData, AData + ACount, FBytes.begin() + static_cast<std::ptrdiff_t>(FPosition));
  FPosition += ACount;
}

TBytes TBytesStream::Read(std::size_t ACount) {
  // Must precede the subtraction, which is unsigned and would wrap for a position past the end.
  if (FPosition >= FBytes.size()) return {};
  const std::size_t count = std::min(ACount, FBytes.size() - FPosition);
  const auto first = FBytes.begin() + static_cast<std::ptrdiff_t>(FPosition);
  TBytes result(first, first + static_cast<std::ptrdiff_t>(count));
  FPosition += count;
  return result;
}

// ---- Text encodings ------------------------------------------------------------------------

bool IsValidUtf8(std::string_view AText) {
  std::size_t length = 0;
  for (std::size_t pos = 0; pos < AText.size(); pos += length) {
    if (!DecodeAt(AText, pos, length)) return false;
  }
  return true;
}

std::size_t RepairedUtf8Size(std::string_view AText) {
  std::size_t size = 0;
  std::size_t length = 0;
  for (std::size_t pos = 0; pos < AText.size(); pos += length) {
    size += DecodeAt(AText, pos, length) ? length : kReplacementBytes;
  }
  return size;
}

std::string RepairUtf8(std::string AText) {
  // A byte that starts no sequence always grows to the replacement's three: the same size
  // means well-formed.
  const std::size_t size = RepairedUtf8Size(AText);
  if (size == AText.size()) return AText;
  std::string result;
  result.reserve(size);
  std::size_t length = 0;
  for (std::size_t pos = 0; pos < AText.size(); pos += length) {
    if (DecodeAt(AText, pos, length)) {
      result.append(AText, pos, length);
    } else {
      AppendUtf8(result, kReplacement);
    }
  }
  return result;
}

TBytes Utf8ToUtf16LE(std::string_view AText) {
  TBytes result;
  // Enough for every input: no byte of UTF-8 yields more than two bytes here, a replaced one
  // included.
  result.reserve(AText.size() * 2);
  std::size_t length = 0;
  for (std::size_t pos = 0; pos < AText.size(); pos += length) {
    const char32_t code = DecodeAt(AText, pos, length).value_or(kReplacement);
    if (code >= 0x10000) {
      // U+1F600 leaves the offset 0xF600, which gives the pair D83D DE00.
      const char32_t offset = code - 0x10000;
      AppendUnit(result, 0xD800 + (offset >> 10));
      AppendUnit(result, 0xDC00 + (offset & 0x3FF));
    } else {
      AppendUnit(result, code);
    }
  }
  return result;
}

std::size_t AnsiAsUtf8Size(std::string_view ABytes) {
  std::size_t size = 0;
  // Byte 0x41 counts one, 0xE9 two, and 0x80 three, as it maps to U+20AC.
  for (const char c : ABytes) size += Utf8Length(AnsiCode(static_cast<unsigned char>(c)));
  return size;
}

std::string AnsiToUtf8(std::string_view ABytes) {
  std::string result;
  result.reserve(AnsiAsUtf8Size(ABytes));
  for (const char c : ABytes) AppendUtf8(result, AnsiCode(static_cast<unsigned char>(c)));
  return result;
}

}  // namespace tidora
