#pragma once
// One sales invoice: a header whose running totals follow the lines added, and the lines.
//
// Amounts are TCurrency, exact (entity/CurrencyMath.h). An amount that no longer fits the 64-bit
// scaled integer throws std::overflow_error and changes nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/ParamField.h"
#include "entity/CurrencyMath.h"

namespace tidora {

class TCustInvoiceHeader {
 public:
  // The four amounts. Each setter reads an empty amount as 0 and leaves TotalAmount =
  // Amount - InvoiceDiscount; the field it computes always holds a value afterwards.
  const std::optional<TCurrency>& Amount() const { return FAmount; }
  const std::optional<TCurrency>& InvoiceDiscount() const { return FInvoiceDiscount; }
  const std::optional<TCurrency>& TotalAmount() const { return FTotalAmount; }
  const std::optional<TCurrency>& Vat() const { return FVat; }
  // Amount := AValue (also an empty one); TotalAmount := Amount - InvoiceDiscount.
  void SetAmount(const std::optional<TCurrency>& AValue);
  // InvoiceDiscount := AValue; TotalAmount := Amount - InvoiceDiscount.
  void SetInvoiceDiscount(const std::optional<TCurrency>& AValue);
  // TotalAmount := AValue; Amount := TotalAmount + InvoiceDiscount.
  void SetTotalAmount(const std::optional<TCurrency>& AValue);
  // Vat := AValue; nothing else changes.
  void SetVat(const std::optional<TCurrency>& AValue) { FVat = AValue; }
  // TotalAmount + Vat when both hold a value; TotalAmount when only it does; else 0.
  std::optional<TCurrency> TotalAmountIncVat() const;

  std::optional<std::int32_t> ID;
  std::optional<std::int32_t> CustomerID;
  std::optional<std::string> CustName;
  std::optional<std::string> CustName2;
  std::optional<std::string> CustAddress;
  std::optional<std::string> Zip;
  std::optional<std::string> City;
  std::optional<TDate> InvoiceDate;
  std::optional<std::string> CreatedBy;
  std::optional<std::string> PaymentTerms;  // the terms as text
  std::optional<TDate> PaymentDeadline;
  std::optional<std::string> RequestedBy;
  std::optional<std::string> CustomersRef;
  std::optional<std::string> Remark;
  std::optional<std::int32_t> Status;
  std::optional<std::int16_t> DataAreaID;
  std::optional<std::string> AccountNo_;
  std::optional<std::int32_t> ExtRelation_;
  std::optional<std::int32_t> ExtDraftID_;

  friend bool operator==(const TCustInvoiceHeader&, const TCustInvoiceHeader&) = default;

 private:
  std::optional<TCurrency> FAmount;
  std::optional<TCurrency> FInvoiceDiscount;
  std::optional<TCurrency> FTotalAmount;
  std::optional<TCurrency> FVat;
};

struct TCustInvoiceLine {
  std::optional<std::int32_t> LineID;
  std::optional<std::int32_t> LineSorting;
  std::optional<std::int32_t> InvoiceID;
  std::optional<std::int32_t> ItemID;
  std::optional<std::string> InternalItemID;
  std::optional<std::string> Barcode_;
  std::optional<TCurrency> Qty;
  std::optional<std::string> UnitID;
  std::optional<TCurrency> WeightPrUnit;
  std::optional<TCurrency> AmountPrUnit;
  std::optional<TDateTime> LineDateTime;
  std::optional<std::string> EmplID;
  std::optional<std::string> ItemName;
  std::optional<TCurrency> LineDiscount;
  std::optional<TCurrency> InvoiceDiscount;  // the line's share of an invoice discount
  std::optional<TCurrency> DiscountPercent;  // carried, never computed with
  // The VAT factor itself, not a percentage: 0.25 gives a quarter of the line amount.
  std::optional<TCurrency> VatPercent;
  std::optional<TCurrency> CostPricePrUnit;
  std::optional<std::int16_t> DataAreaID;
  std::optional<std::int32_t> ExtRelation_;

  // Empty fields count as 0; each result holds a value.
  // AmountPrUnit x Qty.
  std::optional<TCurrency> GetLineAmount() const;
  // Line amount - LineDiscount - InvoiceDiscount.
  std::optional<TCurrency> GetNetAmount() const;
  // Line amount x VatPercent.
  std::optional<TCurrency> GetVatAmount() const;

  friend bool operator==(const TCustInvoiceLine&, const TCustInvoiceLine&) = default;
};

struct TCustInvoiceParams {
  TParamField<std::int32_t> InvoiceID;
};

using TCustInvoiceLineList = std::vector<TCustInvoiceLine>;

// The lines keep the order they were added in.
class TCustInvoice {
 public:
  // Replaces the whole header, amounts included; the lines and their totals are not looked at.
  void AddHeader(TCustInvoiceHeader AHeader) { FHeader = std::move(AHeader); }
  // Appends a copy and adds its net amount to Amount (TotalAmount follows) and its VAT amount
  // to Vat. A line whose amounts would overflow the header is refused whole
  // (std::overflow_error): neither the list nor the header changes.
  void AddLine(const TCustInvoiceLine& ALine);
  // Appends a copy and leaves the header alone: for a header whose amounts already count the
  // line (the server's own totals).
  void AppendLine(TCustInvoiceLine ALine) { FLines.push_back(std::move(ALine)); }
  void AddExtInvoiceID(std::int32_t AExtID) { FHeader.ExtRelation_ = AExtID; }
  void AddExtDraftID(std::int32_t AExtID) { FHeader.ExtDraftID_ = AExtID; }

  TCustInvoiceHeader Header() const { return FHeader; }
  const TCustInvoiceLineList& InvoiceLines() const { return FLines; }

 private:
  TCustInvoiceHeader FHeader;
  TCustInvoiceLineList FLines;
};

}  // namespace tidora
