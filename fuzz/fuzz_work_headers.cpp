// ConvertJsonToWorkHeaderList ("WorkHeaders" page) never throws, gives the same works from the
// text and from the caller's parse, appends to the caller's list, and its works survive the
// server half: decode -> ConvertProjectHeadersToJSONArray -> decode gives the same works. The
// work object carries every key the reply reader reads (it adds "ScheduledWorkerCount", which
// the reader leaves empty both times); the three dates go as Unix seconds both ways.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "fuzz/FuzzSupport.h"
#include "server/ApiWork.h"

using namespace tidora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InstallSilentLogger();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  const std::string_view text = fuzz::AsText(AData, ASize);
  const TApiWork codec;
  TWorkHeaderRec sentinel;
  sentinel.ID = -7;

  TWorkHeaderList first;
  first.Add(sentinel);
  TResponse reply = codec.ConvertJsonToWorkHeaderList(text, first);
  FUZZ_REQUIRE(!first.Empty() && first.Items().front() == sentinel,
               "the caller's works stay in front of the decoded ones");
  FUZZ_REQUIRE(reply.Count() >= 1, "every page leaves a status entry");

  const std::optional<TJSONValue> parsed = ParseJson(text);
  TWorkHeaderList fromParsed;
  fromParsed.Add(sentinel);
  TResponse reply2 =
      codec.ConvertJsonToWorkHeaderList(parsed ? &parsed.value() : nullptr, fromParsed);
  FUZZ_REQUIRE(fromParsed.Items() == first.Items(), "the text form and the parsed form read alike");
  FUZZ_REQUIRE(reply2.GetEntries() == reply.GetEntries(), "both forms report alike");

  TWorkHeaderList decoded;
  for (std::size_t i = 1; i < first.Items().size(); ++i)
    if (fuzz::CarriesAField(first.Items()[i])) decoded.Add(first.Items()[i]);
  const std::string written = codec.ConvertProjectHeadersToJSONArray(decoded, 17);
  FUZZ_REQUIRE(GetLastRecordID(written) == 17, "the page marker is written as given");
  TWorkHeaderList again;
  codec.ConvertJsonToWorkHeaderList(written, again);
  FUZZ_REQUIRE(again.Items() == decoded.Items(),
               "a work read, written by the server half and read again is the same");
  return 0;
}
