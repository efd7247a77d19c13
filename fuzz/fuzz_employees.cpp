// ConvertJSONToEmployee (selector "E") and ConvertJSONToUserRights (selector "R"; any other
// selector takes both in turn): only EJsonError gets out; employees are appended to the
// caller's list, and only those with an "ID" above 0; and what was read survives the server
// half: decode -> ConvertEmployeeToJSON / ConvertUserRightsToJSON -> decode gives the same
// employees and the same rights (both halves carry every field).

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "server/ApiNrvEmployees.h"

using namespace tidora;

namespace {

// The fields the reply reader reads; the record has no comparison of its own.
bool SameEmployee(const TEmployeeRec& A, const TEmployeeRec& B) {
  return A.ID == B.ID && A.UserID == B.UserID && A.Name == B.Name && A.Surname == B.Surname &&
         A.Language == B.Language && A.WorkingAgreement == B.WorkingAgreement &&
         A.DataAreaID == B.DataAreaID;
}

bool SameEmployees(const TEmployeeList& A, const TEmployeeList& B) {
  if (A.Items().size() != B.Items().size()) return false;
  for (std::size_t i = 0; i < A.Items().size(); ++i) {
    if (!SameEmployee(A.Items()[i], B.Items()[i])) return false;
  }
  return true;
}

void CheckEmployees(const TApiNrvEmployees& ACodec, std::string_view AText) {
  TEmployeeRec sentinel;
  sentinel.ID = 424242;
  TEmployeeList first;
  first.AddEmployee(sentinel);
  try {
    ACodec.ConvertJSONToEmployee(AText, first);
  } catch (const EJsonError&) {
  }
  FUZZ_REQUIRE(!first.Items().empty() && SameEmployee(first.Items().front(), sentinel),
               "the caller's employees stay in front of the decoded ones");
  TEmployeeList decoded;
  for (std::size_t i = 1; i < first.Items().size(); ++i) {
    FUZZ_REQUIRE(first.Items()[i].ID.Value() > 0, "only an employee with an ID above 0 is kept");
    decoded.AddEmployee(first.Items()[i]);
  }
  TEmployeeList again;
  FUZZ_REQUIRE(ACodec.ConvertJSONToEmployee(ACodec.ConvertEmployeeToJSON(decoded), again),
               "the server's employee list reads");
  FUZZ_REQUIRE(SameEmployees(again, decoded),
               "an employee read, written by the server half and read again is the same");
}

void CheckRights(const TApiNrvEmployees& ACodec, std::string_view AText) {
  TUserRights rights;
  try {
    rights = ACodec.ConvertJSONToUserRights(AText, "UserRights");
  } catch (const EJsonError&) {
    return;
  }
  const TUserRights again =
      ACodec.ConvertJSONToUserRights(ACodec.ConvertUserRightsToJSON(rights), "UserRights");
  FUZZ_REQUIRE(again == rights,
               "rights read, written by the server half and read again are the same");
}

}  // namespace

TIDORA_FUZZ_TARGET(AInput) {
  const fuzz::TSplit input = fuzz::SplitFirstLine(AInput);
  const TApiNrvEmployees codec;
  if (input.Selector != "R") CheckEmployees(codec, input.Text);
  if (input.Selector != "E") CheckRights(codec, input.Text);
}
