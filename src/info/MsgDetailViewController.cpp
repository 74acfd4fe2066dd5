/*
 * Asks the platform for the selected message's HTML by its id; the reply is shown only while this
 * page still exists.
 */
#include "info/MsgDetailViewController.h"

#include "api/AppManager.h"

MsgDetailViewController::MsgDetailViewController() : ServerHtmlPage("消息详情", "读取消息详情失败") {}

void MsgDetailViewController::requestContent() {
    if (auto manager = AppManager::sharedManager())
        manager->getMsgCenterDetail(idText(), replyTo(&MsgDetailViewController::getMsgCenterDetailOK));
}
