#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/sandbox/lib/ApiReply.h"
#include "host/sandbox/lib/FormFields.h"

namespace sandbox {

class SandboxWorld;

// An endpoint turning a request down with one of the platform's codes.
struct Refusal {
    int code;
    std::string msg;
};

struct ApiRequest {
    const FormFields& form;
    SandboxWorld& world;
    std::string pictureBase;  // "http://host:port", as the client addressed this server
};

// The endpoints by their exact path. The app's base addresses are "<server>/main/" and
// "<server>/order/", and it glues each path format on as written, so most paths hold "//"; the
// paths are matched as they come, never normalised.
class ApiRouter {
public:
    using Handler = std::function<Json(ApiRequest&)>;
    struct Endpoint {
        std::vector<std::string> fields;   // must be present (they may be empty)
        Handler handler;
        bool reader = false;  // changes nothing: runs beside other readers
    };

    static std::string mainPath(const std::string& format) { return "/main/" + format; }
    static std::string orderPath(const std::string& format) { return "/order/" + format; }

    void add(const std::string& path, std::vector<std::string> fields, Handler handler);
    void addReader(const std::string& path, std::vector<std::string> fields, Handler handler);
    const Endpoint* find(const std::string& path) const;
    std::vector<std::string> paths() const;

    // Checks the fields, runs the handler, and turns field errors and refusals into replies.
    static Json answer(const Endpoint& endpoint, ApiRequest& request);

private:
    std::map<std::string, Endpoint> endpoints_;
};

// The endpoints, by area.
void addAccountEndpoints(ApiRouter& router);
void addOrderEndpoints(ApiRouter& router);
void addInfoEndpoints(ApiRouter& router);
void addEquipmentEndpoints(ApiRouter& router);
void addSignEndpoints(ApiRouter& router);

}  // namespace sandbox
