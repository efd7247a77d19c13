// ConvertJSONToWorkTypeList lets only EJsonError out (a value of the wrong type reaches the
// fetch), appends to the caller's list, and its work types survive the server half: decode ->
// ConvertWorkTypeListToJSON -> decode gives the same types. The writer refuses (EJsonError) a
// type without "ID", "Name", "Status" or "DataAreaID", and only such a type.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "fuzz/FuzzSupport.h"
#include "server/ApiWork.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(AInput) {
  const TApiWork codec;
  TWorkTypeRec sentinel;
  sentinel.ID = -7;

  TWorkTypeList first;
  first.Add(sentinel);
  bool read = false;
  try {
    read = codec.ConvertJSONToWorkTypeList(AInput, first);
  } catch (const EJsonError&) {
    // documented: the fetch reports it
  }
  FUZZ_REQUIRE(!first.Empty() && first.Items().front() == sentinel,
               "the caller's types stay in front of the decoded ones");
  if (!read) return;

  TWorkTypeList decoded;
  bool complete = true;
  for (std::size_t i = 1; i < first.Items().size(); ++i) {
    const TWorkTypeRec& type = first.Items()[i];
    complete = complete && type.ID && type.Name && type.Status && type.DataAreaID;
    decoded.Add(type);
  }
  std::string written;
  try {
    written = codec.ConvertWorkTypeListToJSON(decoded);
  } catch (const EJsonError&) {
    FUZZ_REQUIRE(!complete, "the writer refuses only a type that lacks a required key");
    return;
  }
  FUZZ_REQUIRE(complete, "the writer refuses a type that lacks a required key");
  TWorkTypeList again;
  FUZZ_REQUIRE(codec.ConvertJSONToWorkTypeList(written, again), "the server's list reads");
  FUZZ_REQUIRE(again.Items() == decoded.Items(),
               "a type read, written by the server half and read again is the same");
}
