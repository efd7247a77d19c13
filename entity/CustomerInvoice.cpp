/*
 * Keeps an invoice header's amounts in step with each other and with the lines added. A line
 * derives its net and VAT amounts from its own fields, and AddLine feeds them through the header's
 * setters, which recompute the total. Each update finishes its checked arithmetic before storing
 * anything.
 */
#include "entity/CustomerInvoice.h"

#include <optional>
#include <utility>

namespace tidora {
namespace {

TCurrency OrZero(const std::optional<TCurrency>& AValue) {
  return AValue.value_or(TCurrency());
}

}  // namespace

// ---- Header ----------------------------------------------------------------------------------

void TCustInvoiceHeader::SetAmount(const std::optional<TCurrency>& AValue) {
  // Computed before either field is assigned, since an overflow throws here and must leave both as
  // they were.
  const TCurrency total = CurrencyDifference(OrZero(AValue), OrZero(FInvoiceDiscount));
  FAmount = AValue;
  FTotalAmount = total;
}

void TCustInvoiceHeader::SetInvoiceDiscount(const std::optional<TCurrency>& AValue) {
  const TCurrency total = CurrencyDifference(OrZero(FAmount), OrZero(AValue));
  FInvoiceDiscount = AValue;
  FTotalAmount = total;
}

void TCustInvoiceHeader::SetTotalAmount(const std::optional<TCurrency>& AValue) {
  // An empty total counts as 0 here, so Amount becomes the discount itself while TotalAmount stays
  // empty.
  const TCurrency amount = CurrencySum(OrZero(AValue), OrZero(FInvoiceDiscount));
  FTotalAmount = AValue;
  FAmount = amount;
}

std::optional<TCurrency> TCustInvoiceHeader::TotalAmountIncVat() const {
  if (FTotalAmount && FVat) return CurrencySum(FTotalAmount.value(), FVat.value());
  if (FTotalAmount) return FTotalAmount;
  return TCurrency();
}

// ---- Line ------------------------------------------------------------------------------------

std::optional<TCurrency> TCustInvoiceLine::GetLineAmount() const {
  return CurrencyProduct(OrZero(AmountPrUnit), OrZero(Qty));
}

std::optional<TCurrency> TCustInvoiceLine::GetNetAmount() const {
  const TCurrency afterLine = CurrencyDifference(GetLineAmount().value(), OrZero(LineDiscount));
  return CurrencyDifference(afterLine, OrZero(InvoiceDiscount));
}

std::optional<TCurrency> TCustInvoiceLine::GetVatAmount() const {
  // Based on the amount before discounts: 2 units at 100.00 with factor 0.25 give 50.00, whatever
  // the discounts.
  return CurrencyProduct(GetLineAmount().value(), OrZero(VatPercent));
}

// ---- Invoice ---------------------------------------------------------------------------------

void TCustInvoice::AddLine(const TCustInvoiceLine& ALine) {
  // Everything is computed on a copy first, so a line that overflows changes nothing.
  TCustInvoiceHeader header = FHeader;
  // For that line with a LineDiscount of 20.00, Amount grows by 180.00 and Vat by 50.00.
  header.SetAmount(CurrencySum(OrZero(header.Amount()), ALine.GetNetAmount().value()));
  header.SetVat(CurrencySum(OrZero(header.Vat()), ALine.GetVatAmount().value()));
  // Goes before the header is replaced: if the list cannot grow, the exception leaves the old
  // totals standing.
  FLines.push_back(ALine);
  FHeader = std::move(header);
}

}  // namespace tidora
