#pragma once
// The settings of one point-of-sale client (a till the back office knows by its number), and
// the PLU groups of the server half.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/ParamField.h"
#include "common/SharedTypes.h"

namespace tidora {

struct TPOSSettingsRec {
  TSmallIntFieldRec ID;  // "POSClientID": the client number
  TBooleanFieldRec ClientActive;
  TSmallIntFieldRec DataAreaID;
  TStringFieldRec Name;
  TIntFieldRec PriceGroup;
  TIntFieldRec PLUGroup;
  TSmallIntFieldRec LogDataAreaID;
  TStringFieldRec ClientKey;  // written by the server half only; never read from a reply
  friend bool operator==(const TPOSSettingsRec&, const TPOSSettingsRec&) = default;
};

struct TPOSSettingsParams {
  TParamField<std::int32_t> ClientID;  // "POSClientID"
};

struct TPLUGroupRec {
  std::int32_t ID = 0;
  std::string Description;
  std::int16_t DataAreaID = 0;
  friend bool operator==(const TPLUGroupRec&, const TPLUGroupRec&) = default;
};

using TPLUGroupList = std::vector<TPLUGroupRec>;

// A list of receipts. Nothing implements it yet, and its operations are not settled: it only
// names the type that the receipt reader will hand back.
class IBonList {
 public:
  virtual ~IBonList() = default;
};

using IBonListPtr = std::shared_ptr<IBonList>;
// Stored flags by receipt number, of the cash-statement reader that is not built yet.
using TSavedReplyList = std::map<std::int32_t, bool>;

}  // namespace tidora
