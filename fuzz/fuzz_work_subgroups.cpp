// ConvertJsonToWorkSubGroupList never throws (false for a reply it cannot read), appends to the
// caller's list, and its groups survive the server half: decode -> ConvertWorkSubGroupToJSON ->
// decode gives the same groups. The server's list writes its dates as serial day numbers and
// adds keys the reply reader does not read; those fields stay empty on both reads, so the
// groups must be equal field for field.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "server/ApiWork.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(AInput) {
  const TApiWork codec;
  TWorkSubGroupRec sentinel;
  sentinel.ID = -7;
  fuzz::CheckAppendingRoundTrip<TWorkSubGroupList>(
      AInput,
      sentinel,
      [&codec](std::string_view AText, TWorkSubGroupList& AList) {
        return codec.ConvertJsonToWorkSubGroupList(AText, AList);
      },
      [&codec](const TWorkSubGroupList& AList) { return codec.ConvertWorkSubGroupToJSON(AList); });
}
