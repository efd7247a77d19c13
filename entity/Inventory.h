#pragma once
// Inventory: items, units of measure, item main and sub groups, their query parameters, the
// item list keyed by item ID, and the server half's barcode and attached-item records.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/ParamField.h"
#include "entity/BackOfficeFwd.h"

namespace tidora {

struct TItemRec {
  std::optional<std::int32_t> ItemID;
  std::optional<std::string> InternalItemNo;
  std::optional<std::string> BarCode_;  // "Barcode": the item post only
  std::optional<std::string> ItemName;
  std::optional<TCurrency> NetPrice;
  std::optional<TCurrency> CostPrice;
  std::optional<TCurrency> SalesPrice;
  std::optional<std::string> UnitID;
  std::optional<std::int16_t> UnitTypeID_;  // "UnitTypeID"
  std::optional<std::string> VatCode;
  std::optional<TCurrency> VatTariff_;  // "VatTariff": read from replies only
  std::optional<std::int32_t> MainGroup;
  std::optional<std::int32_t> SubGroup;
  std::optional<bool> NegativQty;
  std::optional<bool> ClosedForDiscount;
  std::optional<std::int32_t> Status;
  std::optional<std::int16_t> DataAreaID;
  friend bool operator==(const TItemRec&, const TItemRec&) = default;
};

struct TItemUnit {
  std::optional<std::string> UnitID;           // "ID"
  std::optional<std::string> UnitDescription;  // "Description"
  std::optional<std::int16_t> UnitType;
  std::optional<std::int16_t> DataAreaID;
  std::optional<std::string> UnitTypeDescription_;  // travels in no message
  std::optional<std::int32_t> ExtID_;               // "ExtID"
  friend bool operator==(const TItemUnit&, const TItemUnit&) = default;
};

// FinAccount, Dimension and DataAreaID travel in no message.
struct TItemMainGroup {
  std::optional<std::int32_t> ID;
  std::optional<std::string> Name;
  std::optional<std::string> FinAccount;
  std::optional<std::int32_t> Dimension;
  std::optional<std::int16_t> DataAreaID;
  friend bool operator==(const TItemMainGroup&, const TItemMainGroup&) = default;
};

struct TItemSubGroup {
  std::optional<std::int32_t> ID;
  std::optional<std::string> Name;
  std::optional<std::int32_t> MainGrpID;
  std::optional<std::string> FinAccount;
  std::optional<std::int32_t> Dimension;
  std::optional<std::int16_t> DataAreaID;
  friend bool operator==(const TItemSubGroup&, const TItemSubGroup&) = default;
};

struct TItemParams {
  TParamField<std::int32_t> ItemID;         // "ItemID"
  TParamField<std::string> InternalItemID;  // "InternalItemNo"
  TParamField<std::string> BarCode;         // "Barcode"
  TParamField<std::int16_t> DataAreaID;     // "DataAreaID"
  TParamField<std::int32_t> Status;         // "Status"
};

struct TItemUnitParams {
  TParamField<std::string> UnitID;      // "ID"
  TParamField<std::int32_t> ExtUnitID;  // "ExtID"
};

struct TItemMainGroupParams {
  TParamField<std::int32_t> ID;
};

struct TItemSubGroupParams {
  TParamField<std::int32_t> ID;
  TParamField<std::int32_t> MainGrpID;  // no message sends or reads it
};

// ---- Server half -------------------------------------------------------------------------

struct TBarcodeRec {
  std::int32_t ItemID = 0;
  std::string Barcode;
  std::int16_t DataAreaID = 0;
  TDateTime Created;
  friend bool operator==(const TBarcodeRec&, const TBarcodeRec&) = default;
};

// An item attached to another item.
struct TAttachedItem {
  std::int32_t ItemID = 0;
  double Qty = 0.0;
  std::int16_t DataAreaID = 0;
  friend bool operator==(const TAttachedItem&, const TAttachedItem&) = default;
};

using TItemMainGroupList = std::vector<TItemMainGroup>;
using TItemSubGroupList = std::vector<TItemSubGroup>;
using TBarcodeList = std::map<std::string, TBarcodeRec, std::less<>>;  // by barcode
using TAttachedItemList = std::vector<TAttachedItem>;

// The items by ItemID, enumerated in ID order.
class TItemList {
 public:
  using TItems = std::map<std::int32_t, TItemRec>;

  // Stores AItem under its ItemID, replacing an item stored under the same ID. An item without
  // an ItemID is refused: std::invalid_argument, nothing stored.
  void AddItem(const TItemRec& AItem);
  const TItems& ItemList() const { return FItemList; }

 private:
  TItems FItemList;
};

}  // namespace tidora
