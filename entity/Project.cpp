/*
 * Turns optional Unix seconds into a work header's start and end dates; a missing value empties
 * the field, dropping the old date.
 */
#include "entity/Project.h"

namespace tidora {

void TWorkHeaderRec::SetUnixStartDate(const std::optional<std::int64_t>& AValue) {
  FStartDate = AValue ? TDateTimeFieldRec(UnixToDateTime(AValue.value())) : TDateTimeFieldRec();
}

void TWorkHeaderRec::SetUnixEndDate(const std::optional<std::int64_t>& AValue) {
  FEndDate = AValue ? TDateTimeFieldRec(UnixToDateTime(AValue.value())) : TDateTimeFieldRec();
}

}  // namespace tidora
