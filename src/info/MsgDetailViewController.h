#pragma once
#include "info/ServerHtmlPage.h"

// One message of the message centre, "消息详情" (scene "MsgDetailViewController", reached by the
// segue "goMsgDetail"): the list hands over the message's id under the key "_selectMsgId".
class MsgDetailViewController : public ServerHtmlPage {
public:
    static constexpr const char* kSceneIdentifier = "MsgDetailViewController";

    MsgDetailViewController();
    std::string className() const override { return "MsgDetailViewController"; }

    void getMsgCenterDetailOK(const platform::Json* reply) { showContent(reply); }

protected:
    void requestContent() override;
};
