#pragma once
#include <array>

#include "info/ServerHtmlPage.h"

// One help topic, "详情" or the topic's own title (scene "helpPage"). The help list hands over the
// row's id under the key "_selectMsgId"; the in-service screen ("5", the reward rules) and the
// vault ("8", the settlement rules) make the scene and call setSelectMsgId before pushing it.
class HelpDetailViewController : public ServerHtmlPage {
public:
    static constexpr const char* kSceneIdentifier = "helpPage";
    // The titles of topics 1 to 10.
    static constexpr std::array<const char*, 10> HelpTopicTitles = {
        "关于Tarvolo", "加入Tarvolo", "配送流程", "常见问题",       "奖励规则",
        "积分规则",    "等级说明",    "结算规则", "服务者管理规范", "推送问题"};

    HelpDetailViewController();
    std::string className() const override { return "HelpDetailViewController"; }

    void setSelectMsgId(const std::string& topicId) { selectMsgId = topicId; }
    void getHelCenterDetailOK(const platform::Json* reply) { showContent(reply); }

protected:
    std::string pageTitle() const override;
    void requestContent() override;
};
