#include "entity/CustomerInvoice.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tidora {
namespace {

__extension__ typedef __int128 Int128;

TCurrency FitOrThrow(Int128 AScaled) {
  if (AScaled < std::numeric_limits<std::int64_t>::min() ||
      AScaled > std::numeric_limits<std::int64_t>::max()) {
    throw std::overflow_error("currency amount out of range");
  }
  return TCurrency::FromScaled(static_cast<std::int64_t>(AScaled));
}

TCurrency OrZero(const std::optional<TCurrency>& AValue) {
  return AValue.value_or(TCurrency());
}

}  // namespace

TCurrency CurrencyProduct(TCurrency A, TCurrency B) {
  const Int128 product = static_cast<Int128>(A.Scaled()) * B.Scaled();
  Int128 quotient = product / TCurrency::kScale;  // truncated towards zero
  const Int128 remainder = product % TCurrency::kScale;
  const Int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
  // Round half to even: away from zero past the half, and at the half only from an odd unit.
  if (twice > TCurrency::kScale || (twice == TCurrency::kScale && (quotient % 2) != 0)) {
    quotient += product < 0 ? -1 : 1;
  }
  return FitOrThrow(quotient);
}

TCurrency CurrencySum(TCurrency A, TCurrency B) {
  return FitOrThrow(static_cast<Int128>(A.Scaled()) + B.Scaled());
}

TCurrency CurrencyDifference(TCurrency A, TCurrency B) {
  return FitOrThrow(static_cast<Int128>(A.Scaled()) - B.Scaled());
}

// ---- Header ----------------------------------------------------------------------------------

void TCustInvoiceHeader::SetAmount(const std::optional<TCurrency>& AValue) {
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
  return CurrencyProduct(GetLineAmount().value(), OrZero(VatPercent));
}

// ---- Invoice ---------------------------------------------------------------------------------

void TCustInvoice::AddLine(const TCustInvoiceLine& ALine) {
  // Everything is computed on a copy first, so a line that overflows changes nothing.
  TCustInvoiceHeader header = FHeader;
  header.SetAmount(CurrencySum(OrZero(header.Amount()), ALine.GetNetAmount().value()));
  header.SetVat(CurrencySum(OrZero(header.Vat()), ALine.GetVatAmount().value()));
  FLines.push_back(ALine);
  FHeader = std::move(header);
}

}  // namespace tidora
