#pragma once
// What every fuzz target shares: a silent process logger (a codec takes the process logger when
// it is made, and the file logger would write below HOME), the check that ends the run with the
// property that failed, and the split of one input into a short selector and the text.
//
// A failed property aborts, so libFuzzer saves the input as a crash like any sanitizer report.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "common/Logger.h"
#include "common/Logging.h"
#include "tests/support/NullLogger.h"

namespace tidora::fuzz {

inline void InstallSilentLogger() {
  SetProcessLogger(std::make_shared<test_support::TNullLogger>());
}

[[noreturn]] inline void PropertyFailed(const char* AWhat,
                                        const char* AExpr,
                                        const char* AFile,
                                        int ALine) {
  std::fprintf(stderr,
               "\n==fuzz== property failed: %s\n==fuzz==   check: %s\n==fuzz==   at %s:%d\n",
               AWhat,
               AExpr,
               AFile,
               ALine);
  std::abort();
}

inline std::string_view AsText(const std::uint8_t* AData, std::size_t ASize) {
  return {reinterpret_cast<const char*>(AData), ASize};
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF): the text that the
// writers keep as it is (they replace anything else).
inline bool IsValidUtf8(std::string_view AText) {
  std::size_t i = 0;
  while (i < AText.size()) {
    const auto c = static_cast<unsigned char>(AText[i]);
    std::size_t more = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
      cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      cp = c & 0x07u;
    } else {
      return false;
    }
    if (AText.size() - i <= more) return false;  // cut off
    for (std::size_t k = 1; k <= more; ++k) {
      const auto cc = static_cast<unsigned char>(AText[i + k]);
      if ((cc & 0xC0u) != 0x80u) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if ((more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += more + 1;
  }
  return true;
}

// "selector\ntext": the part before the first line feed picks a variant of the call (a path,
// an endpoint); without a line feed the selector is empty and the whole input is the text.
struct TSplit {
  std::string_view Selector;
  std::string_view Text;
};
inline TSplit SplitFirstLine(std::string_view AInput) {
  const std::size_t nl = AInput.find('\n');
  if (nl == std::string_view::npos) return {{}, AInput};
  return {AInput.substr(0, nl), AInput.substr(nl + 1)};
}

}  // namespace tidora::fuzz

namespace tidora::fuzz {
inline void NoSetup() {}
}  // namespace tidora::fuzz

// The two entry points of a fuzz target: the silent logger goes in before the first input, then
// ASetup (a function of the target's) when the target needs more, and each input reaches the
// body that follows the macro as the text AInput.
//   TIDORA_FUZZ_TARGET(reply) { ...checks on reply... }
#define TIDORA_FUZZ_TARGET_AFTER(ASetup, AInput)                                        \
  static void FuzzOneInput(std::string_view AInput);                                    \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                                  \
    ::tidora::fuzz::InstallSilentLogger();                                              \
    ASetup();                                                                           \
    return 0;                                                                           \
  }                                                                                     \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) { \
    FuzzOneInput(::tidora::fuzz::AsText(AData, ASize));                                 \
    return 0;                                                                           \
  }                                                                                     \
  static void FuzzOneInput(std::string_view AInput)
#define TIDORA_FUZZ_TARGET(AInput) TIDORA_FUZZ_TARGET_AFTER(::tidora::fuzz::NoSetup, AInput)

// Checks a property of the code under test; AWhat says it in words.
#define FUZZ_REQUIRE(ACond, AWhat)                                                   \
  do {                                                                               \
    if (!(ACond)) ::tidora::fuzz::PropertyFailed(AWhat, #ACond, __FILE__, __LINE__); \
  } while (false)

namespace tidora::fuzz {

// A list decoder that appends to the caller's list and never throws (it answers false for a
// reply it cannot read), and whose records the server half carries whole: the caller's record
// stays in front of the decoded ones, and what was decoded, written by the server half and
// decoded again is the same. ADecode(text, list) decodes, AEncode(list) writes.
// A record that carries no field is written by the server half as an empty object, which the
// readers skip as a blank row: the round trips compare the records that carry something.
template <typename TRecord>
bool CarriesAField(const TRecord& ARecord) {
  return !(ARecord == TRecord());
}

template <typename TList, typename TRecord, typename TDecode, typename TEncode>
void CheckAppendingRoundTrip(std::string_view AReply,
                             const TRecord& ASentinel,
                             TDecode ADecode,
                             TEncode AEncode) {
  TList first;
  first.Add(ASentinel);
  ADecode(AReply, first);
  FUZZ_REQUIRE(!first.Empty() && first.Items().front() == ASentinel,
               "the caller's records stay in front of the decoded ones");

  TList decoded;
  for (std::size_t i = 1; i < first.Items().size(); ++i)
    if (CarriesAField(first.Items()[i])) decoded.Add(first.Items()[i]);
  const std::string written = AEncode(decoded);
  TList again;
  FUZZ_REQUIRE(ADecode(written, again), "the server's list reads");
  FUZZ_REQUIRE(again.Items() == decoded.Items(),
               "a record read, written by the server half and read again is the same");
}

}  // namespace tidora::fuzz

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "common/Json.h"

namespace tidora::fuzz {

// AReply as ParseListReply builds it for the list AList: each "Items" of AList under "Post" and
// "Result" holds one null when it holds anything.
inline TJSONValue FoldListItems(TJSONValue AReply, std::string_view AList) {
  if (!AReply.is_object()) return AReply;
  for (const char* root : {"Post", "Result"}) {
    auto list = AReply.find(root);
    if (list == AReply.end() || !list->is_object()) continue;
    auto records = list->find(AList);
    if (records == list->end() || !records->is_object()) continue;
    auto items = records->find("Items");
    if (items == records->end() || !items->is_array() || items->empty()) continue;
    *items = TJSONValue::array({nullptr});
  }
  return AReply;
}

// A back-office reply decoder and the server half's writer of the same records. The decoder
// may refuse a value with EJsonError (the records read before it stay and are checked); the
// writer may refuse an amount its computed fields cannot hold with std::overflow_error. What
// the server half writes always reads, and reading it gives the same records over every field
// both halves carry: written once more, they give the same text. ADecode(text, records) reads,
// AWrite(records) writes; AFromReply, when given, says whether the first read took anything from
// the reply (records the decoder never made, such as an invoice no element filled, are not
// checked).
template <typename TRecords, typename TDecode, typename TWrite>
void CheckServerHalfRoundTrip(std::string_view AReply,
                              TDecode ADecode,
                              TWrite AWrite,
                              bool (*AFromReply)(const TRecords&) = nullptr) {
  TRecords first;
  try {
    ADecode(AReply, first);
  } catch (const EJsonError&) {
  }
  if (AFromReply != nullptr && !AFromReply(first)) return;
  std::string written;
  try {
    written = AWrite(first);
  } catch (const std::overflow_error&) {
    return;
  }
  TRecords again;
  bool read = true;
  try {
    ADecode(written, again);
  } catch (const EJsonError&) {
    read = false;
  }
  FUZZ_REQUIRE(read, "what the server half writes reads");
  FUZZ_REQUIRE(AWrite(again) == written,
               "records read, written by the server half and read again are the same");
}

}  // namespace tidora::fuzz
