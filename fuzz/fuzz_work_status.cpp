// ConvertJsonToWorkStatusList never throws; a reply with statuses replaces the caller's list,
// any other leaves it as it was (a failing item may leave the ones read before it); and the
// statuses survive the server half: decode -> ConvertWorkStatusListToJSON -> decode gives the
// same statuses (both halves carry every field).

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "server/ApiWork.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(AInput) {
  const TApiWork codec;
  TWorkStatus sentinel;
  sentinel.ID = -7;

  TWorkStatusList first{sentinel};
  TResponse reply = codec.ConvertJsonToWorkStatusList(AInput, first);
  FUZZ_REQUIRE(reply.Count() >= 1, "every reply leaves a status entry");
  const bool replaced = reply.GetEntries().front().ResponseCode == kResponseSuccess;
  if (!replaced) {
    FUZZ_REQUIRE(first.size() == 1 && first.front() == sentinel,
                 "a reply without statuses leaves the caller's list as it was");
    return;
  }

  TWorkStatusList carried;
  for (const TWorkStatus& status : first)
    if (fuzz::CarriesAField(status)) carried.push_back(status);
  const std::string written = codec.ConvertWorkStatusListToJSON(carried);
  TWorkStatusList again;
  codec.ConvertJsonToWorkStatusList(written, again);
  FUZZ_REQUIRE(again == carried,
               "a status read, written by the server half and read again is the same");
}
