// The work catalogue operations of TProcessNrvWork: each makes a TApiWork with the token this
// object holds now, sends through the connector and decodes. Nothing is raised to the caller.

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/JsonHelper.h"
#include "server/Endpoints.h"
#include "server/LogMask.h"
#include "server/ProcessNrvWork.h"

namespace tidora {
namespace {

std::string ExceptionText(const std::exception_ptr& AError) {
  try {
    std::rethrow_exception(AError);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// True when the reply's own status members are there for JSONToResponse to read (it adds
// nothing to a plain "Result", so such a page is not parsed a second time for it).
bool CarriesStatus(const TJSONValue* AReply) {
  if (AReply == nullptr) return false;
  if (!AReply->is_object()) return true;  // JSONToResponse reports that as an error
  return AReply->contains("ResponsId") || AReply->contains("MultiResponse") ||
         AReply->contains("Response");
}

// A page whose works array is there and empty.
bool IsEmptyPage(const TApiWork& ACodec, const TJSONValue* AReply) {
  if (AReply == nullptr) return false;
  const TJSONValue* items = ACodec.GetResultItems(*AReply, endpoint::kWorkHeaders);
  return items != nullptr && items->is_array() && items->empty();
}

}  // namespace

TResponse TProcessNrvWork::FetchWorkTypes(const TWorkTypeParams& AParams,
                                          TWorkTypeList& AWorkTypes) {
  TResponse result;
  try {
    const TApiWork codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kWorkTypes,
        codec.EncodeWorkTypeRequest(endpoint::kWorkTypes, AParams));
    codec.ConvertJSONToWorkTypeList(reply, AWorkTypes, result);
  } catch (...) {
    const std::string reason = ExceptionText(std::current_exception());
    LogErrorLine("FetchWorkTypes Error! " + reason);
    result.AddResponse(400, "Sakir", reason);
  }
  return result;
}

// The paged fetch. The works after the last page's "LastRecord" are asked for by moving the
// "ID" condition of a copy of the caller's parameters; the paging ends on a marker of 0 or
// below, on a marker that does not move forward (a server that ignores the condition would
// otherwise be asked for ever and list every work again), and on an empty page after works
// were received, and with an error entry after kMaxWorkPages pages or kMaxWorkPagesBytes of
// them. The works already received always stay.
TResponse TProcessNrvWork::FetchWorkHeaders(const TWorkHeaderParams& AParams,
                                            TWorkHeaderList& AHeaders) {
  TResponse result;
  TWorkHeaderParams params = AParams;
  std::int32_t previousLast = 0;  // the marker that asked for this page; 0 for the first
  bool received = false;          // a page with works has arrived
  std::size_t bytes = 0;
  try {
    for (int pages = 0;; ++pages) {
      if (pages == kMaxWorkPages || bytes > kMaxWorkPagesBytes) {
        result.AddResponse(400,
                           "Sakir",
                           fmt::format("WorkHeaders: the list did not end after {} pages ({} "
                                       "bytes); the works received are kept",
                                       pages,
                                       bytes));
        break;
      }
      const TApiWork codec(FAccesToken);
      const std::string reply = FRestConnector->SendDataToNorvane(
          TRESTRequestMethod::rmGET,
          endpoint::kWorkHeaders,
          codec.EncodeWorkHeaderRequest(endpoint::kWorkHeaders, params));
      bytes += reply.size();
      // The page's works are read in the same parse as its "LastRecord", and kept only when
      // the page is taken.
      TWorkHeaderList works;
      std::optional<TJSONValue> parsed;
      const TResponse decoded = codec.ConvertJsonToWorkHeaderList(reply, works, parsed);
      const TJSONValue* page = parsed ? &parsed.value() : nullptr;

      const std::int32_t last = LastRecordOf(page);
      // A repeat: nothing of it is taken, neither its works nor its entries.
      if (previousLast > 0 && last > 0 && last <= previousLast) break;
      // The end of the list, not a failure: "Empty Array" here would hide the works received.
      if (received && IsEmptyPage(codec, page)) break;

      if (CarriesStatus(page)) result.JSONToResponse(reply);
      result.MergeResponse(decoded);
      received = received || !works.Empty();
      AHeaders.Append(std::move(works));

      if (last <= 0) break;
      params.WorkID.SetValue(last, ">");
      previousLast = last;
    }
  } catch (...) {
    result.AddResponse(400, "Sakir", ExceptionText(std::current_exception()));
  }
  return result;
}

TResponse TProcessNrvWork::FetchWorkStatusList(TWorkStatusList& AWorkStatusList,
                                               const TWorkStatusListParams& AParams) {
  TResponse result;
  try {
    const TApiWork codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kWorkStatus,
        codec.EncodeWorkStatusListRequest(endpoint::kWorkStatus, AParams));
    result = codec.ConvertJsonToWorkStatusList(reply, AWorkStatusList);
  } catch (...) {
    result.AddResponse(400, "Sakir", ExceptionText(std::current_exception()));
  }
  return result;
}

TResponse TProcessNrvWork::FetchWorkSubGroups(const TMainAndSubGroupParams& AParams,
                                              TWorkSubGroupList& AHeaders) {
  TResponse result;
  try {
    const TApiWork codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kWorkSubGroups,
        codec.EncodeWorkSubGroupRequest(endpoint::kWorkSubGroups, AParams));
    codec.ConvertJsonToWorkSubGroupList(reply, AHeaders, result);
  } catch (...) {
    const std::string reason = ExceptionText(std::current_exception());
    LogErrorLine("FetchWorkSubGroups Error! " + reason);
    result.AddResponse(400, "Sakir", reason);
  }
  return result;
}

void TProcessNrvWork::FetchWorkCategories(const TWorkerGroupParams& AParams,
                                          TWorkerGroupList& AWorkGroupList) {
  try {
    const TApiWork codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kWorkGroups,
        codec.EncodeWorkerGroupRequest(endpoint::kWorkGroups, AParams));
    codec.ConvertJsonToWorkCategoryList(reply, AWorkGroupList);
  } catch (...) {
    LogErrorLine("FetchWorkCategories Error! " + ExceptionText(std::current_exception()));
  }
}

// Changes the work that OrgWorkHeader names (its type and ID, 0 for either it lacks) to the
// content of NewWorkHeader.
TResponseRec TProcessNrvWork::PostWorkHeader(const TWorkHeaderRec& OrgWorkHeader,
                                             const TWorkHeaderRec& NewWorkHeader) {
  TResponseRec result;
  try {
    const TApiWork codec(FAccesToken);
    TWorkHeaderParams params;
    params.WorkTypeID.SetValue(OrgWorkHeader.WorkType.Value(), "=");
    params.WorkID.SetValue(OrgWorkHeader.ID.Value(), "=");
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmPOST,
        endpoint::kWorkHeaders,
        codec.EncodeWorkHeaderPost(endpoint::kWorkHeaders, params, NewWorkHeader));
    // Masking parses the reply once more: only worth it when the debug line is written at all.
    if (FLogger && FLogger->GetDebugMode()) {
      FLogger->Log(ClassName(),
                   TLogMsgType::MsgDebugInfo,
                   "PostWorkHeader Response: " + MaskSecretsForLog(reply),
                   false);
    }
    // Read into a copy: a reply that fails half-way leaves the result as it was.
    TResponseRec read = result;
    GetResponseRec(codec, reply, read);
    result = read;
  } catch (...) {
    LogErrorLine("Sync POST WorkHeaderRec Error!");
  }
  return result;
}

}  // namespace tidora
