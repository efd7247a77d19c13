#pragma once
// The codec of the ALS week reports: three commands whose successful answers the caller gets
// as they come.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/DateTime.h"
#include "common/ParamField.h"
#include "server/ApiNrvBase.h"

namespace tidora {

struct TAlsWeekParams {
  TParamField<std::int32_t> RecID;       // "RecID"
  TParamField<TDate> WeekDayFrom;        // "FirstDayOfWeek": Unix seconds
  TParamField<std::int16_t> WeekNumber;  // "WeekNo"
  TParamField<std::int16_t> FYear;       // "Year"
};

class TApiAls : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  std::string_view ClassName() const override { return "TApiAls"; }

  // The command AEndPoint with one keyed condition per active field, in the fields' order.
  std::string EncodeALSWeekParamsToJSON(std::string_view AEndPoint,
                                        const TAlsWeekParams& aParams) const;
  // The command AEndPoint with "Params" [].
  std::string EncodeCreateFVPeriodParamsToJSON(std::string_view AEndPoint) const;

  // server half: each params object of AEndPoint sets the first field it holds, with the
  // object's own operator. Throws EJsonError for a value of the wrong type.
  TAlsWeekParams GetWeekReportParamsFromJSON(std::string_view AEndPoint,
                                             std::string_view aRequest) const;
};

}  // namespace tidora
