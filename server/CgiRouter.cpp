#include "server/CgiRouter.h"

#include "server/DatabaseError.h"
#include "server/HttpStatus.h"
#include "server/QueryString.h"

namespace tallux::server {

CgiRouter::CgiRouter(LoginHandler& login, std::string redirect, std::string databasePath)
    : login_(login), redirect_(std::move(redirect)) {
    if (!databasePath.empty()) {
        sharedFiles_.emplace(databasePath);
        templates_.emplace(databasePath);
        pricePage_.emplace(databasePath);
        remoteAreas_.emplace(databasePath);
        baseData_.emplace(std::move(databasePath));
    }
}

std::string CgiRouter::Answer(const HttpRequest& request) {
    if (request.path == kRemoteAreaPath) return AnswerRemoteArea(request);
    if (request.path != kCgiPath) return FormatHttpError(HttpStatus::NotFound);
    QueryString query(request.query);
    const std::string& command = query.Command();
    if (command == "ECLogin" || command == "ECGetSysData") {
        if (!redirect_.empty()) return FormatHttpAnswer(HttpStatus::Ok, redirect_);
        if (command == "ECLogin") return FormatHttpAnswer(HttpStatus::Ok, login_.Handle(query));
        return AnswerBaseData(query);
    }
    if (command == "ECTrans" && transactions_) {
        if (request.method != "POST") return FormatHttpError(HttpStatus::MethodNotAllowed);
        // Refusals travel as negative result codes, so the status stays 200.
        return FormatHttpAnswer(HttpStatus::Ok, transactions_->Handle(request.body));
    }
    if (command == "EmsFileShare" && sharedFiles_) return AnswerSharedFile(request);
    if (command == "ECGetSysModel") return AnswerTemplates(request);
    if (command == "EmsPriceQuery") return AnswerPricePage(request, query);
    // Commands of the protocol this server does not serve yet.
    if (command == "ECTrans" || command == "EmsFileShare") return FormatHttpError(HttpStatus::NotImplemented);
    return FormatHttpError(HttpStatus::BadRequest);
}

std::string CgiRouter::AnswerBaseData(const QueryString& query) {
    if (!baseData_) return FormatHttpError(HttpStatus::NotImplemented);
    // An error status makes the client keep its previous cache.
    std::optional<std::string> site = query.Get("w");
    if (!site) return FormatHttpError(HttpStatus::BadRequest);
    try {
        std::optional<std::string> body = baseData_->ForSite(*site);
        if (!body) return FormatHttpError(HttpStatus::NotFound);
        return FormatHttpAnswer(HttpStatus::Ok, *body);
    } catch (const DatabaseError&) {
        return FormatHttpError(HttpStatus::InternalError);
    }
}

std::string CgiRouter::AnswerSharedFile(const HttpRequest& request) {
    if (request.method != "POST") return FormatHttpError(HttpStatus::MethodNotAllowed);
    try {
        return FormatHttpAnswer(HttpStatus::Ok, sharedFiles_->ForRequest(request.body));
    } catch (const DatabaseError&) {
        // The client keeps its copy on an error status.
        return FormatHttpError(HttpStatus::InternalError);
    }
}

std::string CgiRouter::AnswerTemplates(const HttpRequest& request) {
    if (request.method != "POST") return FormatHttpError(HttpStatus::MethodNotAllowed);
    TemplateRequest templateRequest = ParseTemplateRequest(request.body);
    // The list moves the client like a login; templates are asked of the
    // server the list came from.
    if (!templateRequest.name && !redirect_.empty()) return FormatHttpAnswer(HttpStatus::Ok, redirect_);
    if (!templates_) return FormatHttpError(HttpStatus::NotImplemented);
    try {
        return FormatHttpAnswer(HttpStatus::Ok, templates_->ForRequest(templateRequest));
    } catch (const DatabaseError&) {
        // Not an answer the client takes for a list or a template.
        return FormatHttpError(HttpStatus::InternalError);
    }
}

std::string CgiRouter::AnswerPricePage(const HttpRequest& request, const QueryString& query) {
    if (!pricePage_) return FormatHttpError(HttpStatus::NotImplemented);
    if (request.method != "GET") return FormatHttpError(HttpStatus::MethodNotAllowed);
    std::optional<PricePageRequest> pageRequest = ParsePricePageRequest(query);
    if (!pageRequest) return FormatHttpError(HttpStatus::BadRequest);
    try {
        std::optional<std::string> page = pricePage_->ForRequest(*pageRequest);
        if (!page) return FormatHttpError(HttpStatus::BadRequest);  // no such site
        return FormatHttpAnswer(HttpStatus::Ok, *page, kUtf8Html);
    } catch (const DatabaseError&) {
        return FormatHttpError(HttpStatus::InternalError);
    }
}

std::string CgiRouter::AnswerRemoteArea(const HttpRequest& request) {
    if (!remoteAreas_) return FormatHttpError(HttpStatus::NotImplemented);
    if (request.method != "POST") return FormatHttpError(HttpStatus::MethodNotAllowed);
    std::optional<RemoteAreaRequest> search = ParseRemoteAreaRequest(request.body);
    if (!search) return FormatHttpError(HttpStatus::BadRequest);
    try {
        return FormatHttpAnswer(HttpStatus::Ok, remoteAreas_->ForRequest(*search), kUtf8Html);
    } catch (const DatabaseError&) {
        return FormatHttpError(HttpStatus::InternalError);
    }
}

}  // namespace tallux::server
