// ConvertJsonToWorkHeaderList ("WorkHeaders" page) never throws, gives the same works and
// entries when it hands out the page's tree, that tree is ParseJson's with the works standing as
// one null, it appends to the caller's list, and its works survive the
// server half: decode -> ConvertProjectHeadersToJSONArray -> decode gives the same works. The
// work object carries every key the reply reader reads (it adds "ScheduledWorkerCount", which
// the reader leaves empty both times); the three dates go as Unix seconds both ways.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "fuzz/FuzzSupport.h"
#include "server/ApiWork.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(text) {
  const TApiWork codec;
  TWorkHeaderRec sentinel;
  sentinel.ID = -7;

  TWorkHeaderList first;
  first.Add(sentinel);
  TResponse reply = codec.ConvertJsonToWorkHeaderList(text, first);
  FUZZ_REQUIRE(!first.Empty() && first.Items().front() == sentinel,
               "the caller's works stay in front of the decoded ones");
  FUZZ_REQUIRE(reply.Count() >= 1, "every page leaves a status entry");

  std::optional<TJSONValue> page;
  TWorkHeaderList withPage;
  withPage.Add(sentinel);
  TResponse reply2 = codec.ConvertJsonToWorkHeaderList(text, withPage, page);
  FUZZ_REQUIRE(withPage.Items() == first.Items(), "handing out the page reads alike");
  FUZZ_REQUIRE(reply2.GetEntries() == reply.GetEntries(), "both forms report alike");
  const std::optional<TJSONValue> parsed = ParseJson(text);
  FUZZ_REQUIRE(page.has_value() == parsed.has_value(), "both parses take the same texts");
  if (parsed) {
    FUZZ_REQUIRE(page.value() == fuzz::FoldListItems(parsed.value(), "WorkHeaders"),
                 "the page's tree holds back the works and nothing else");
  }

  TWorkHeaderList decoded;
  for (std::size_t i = 1; i < first.Items().size(); ++i)
    if (fuzz::CarriesAField(first.Items()[i])) decoded.Add(first.Items()[i]);
  const std::string written = codec.ConvertProjectHeadersToJSONArray(decoded, 17);
  FUZZ_REQUIRE(GetLastRecordID(written) == 17, "the page marker is written as given");
  TWorkHeaderList again;
  codec.ConvertJsonToWorkHeaderList(written, again);
  FUZZ_REQUIRE(again.Items() == decoded.Items(),
               "a work read, written by the server half and read again is the same");
}
