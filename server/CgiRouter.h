#pragma once

#include <optional>
#include <string>

#include "server/BaseDataAnswer.h"
#include "server/HttpRequest.h"
#include "server/LoginHandler.h"
#include "server/PricePage.h"
#include "server/RemoteAreaAnswer.h"
#include "server/SharedFileAnswer.h"
#include "server/TemplateAnswer.h"
#include "server/TransactionHandler.h"

namespace tallux::server {

// Maps a request to its answer: the CGI path, whose command is the first
// item of its query string, and the remote-area search's path.
class CgiRouter {
public:
    static constexpr std::string_view kCgiPath = "/cgi-bin/DIzur.dll";

    // redirect: when not empty, ECLogin, ECGetSysData and the template list
    // of ECGetSysModel answer just this text, sending the client to another
    // server. databasePath: where ECGetSysData, EmsFileShare,
    // ECGetSysModel, EmsPriceQuery and the remote-area search read; empty:
    // not served (501).
    CgiRouter(LoginHandler& login, std::string redirect, std::string databasePath = {});

    // ECTrans is answered by handler from now on (else 501).
    void ServeTransactions(TransactionHandler& handler) { transactions_ = &handler; }

    // The complete HTTP answer.
    std::string Answer(const HttpRequest& request);

private:
    std::string AnswerBaseData(const QueryString& query);
    std::string AnswerSharedFile(const HttpRequest& request);
    std::string AnswerTemplates(const HttpRequest& request);
    std::string AnswerPricePage(const HttpRequest& request, const QueryString& query);
    std::string AnswerRemoteArea(const HttpRequest& request);

    LoginHandler& login_;
    std::string redirect_;
    std::optional<BaseDataAnswer> baseData_;
    std::optional<SharedFileAnswer> sharedFiles_;  // EmsFileShare, from the same database
    std::optional<TemplateAnswer> templates_;      // ECGetSysModel, likewise
    std::optional<PricePage> pricePage_;           // EmsPriceQuery, likewise
    std::optional<RemoteAreaAnswer> remoteAreas_;  // the remote-area search, likewise
    TransactionHandler* transactions_ = nullptr;
};

}  // namespace tallux::server
