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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InstallSilentLogger();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  const TApiWork codec;
  TWorkSubGroupRec sentinel;
  sentinel.ID = -7;

  TWorkSubGroupList first;
  first.Add(sentinel);
  codec.ConvertJsonToWorkSubGroupList(fuzz::AsText(AData, ASize), first);
  FUZZ_REQUIRE(!first.Empty() && first.Items().front() == sentinel,
               "the caller's groups stay in front of the decoded ones");

  TWorkSubGroupList decoded;
  for (std::size_t i = 1; i < first.Items().size(); ++i) decoded.Add(first.Items()[i]);
  const std::string written = codec.ConvertWorkSubGroupToJSON(decoded);
  TWorkSubGroupList again;
  FUZZ_REQUIRE(codec.ConvertJsonToWorkSubGroupList(written, again), "the server's list reads");
  FUZZ_REQUIRE(again.Items() == decoded.Items(),
               "a group read, written by the server half and read again is the same");
  return 0;
}
