/*
 * Carries out the vault lists' loading rule. headerCount and footerCount turn the number of rows
 * shown into a row count to request. load stamps each request with a ticket, so that only the
 * newest reply reaches `take`. records picks the row objects out of a reply. takeRows and
 * endRefreshing reset the list's pull controls.
 */
#include "wallet/VaultRefetchPaging.h"

#include <algorithm>

#include "platform/kit/RefreshControl.h"

namespace {
constexpr std::int64_t kListLoaded = 10000;
}

// For example, 5 rows shown gives 12, and 30 rows shown gives 30.
unsigned long VaultRefetchPaging::headerCount(std::size_t rows) { return std::max<unsigned long>(kPageSize, rows); }

unsigned long VaultRefetchPaging::footerCount(std::size_t rows) {
    // Rounds down to whole pages and then adds one: 30 gives 24+12=36, 24 gives 36, 55 gives 60,
    // 60 gives 72 capped to 60, and 0 gives 12.
    return std::min<unsigned long>(rows - rows % kPageSize + kPageSize, kMaxRows);
}

void VaultRefetchPaging::load(const Send& send, Take take, const std::shared_ptr<platform::TableView>& list) {
    // The ticket is bumped before sending, so any earlier load still in flight is ignored from now
    // on, even if this one never goes out.
    const std::uint64_t ticket = ++*newest_;
    const bool sent = send([newest = newest_, ticket, take = std::move(take)](const platform::HttpError*,
                                                                             const platform::Json* reply) {
        // A stale reply is dropped without ending the pull controls; the newer load's reply ends
        // them. The request error is not looked at, only the reply.
        if (*newest == ticket) take(reply);
    });
    if (!sent) endRefreshing(list);
}

std::optional<std::vector<platform::Json>> VaultRefetchPaging::records(const platform::Json* reply) {
    // A missing reply or any other code yields none, and takeRows then keeps the old rows.
    if (platform::integerValue(platform::lookup(reply, "code")) != kListLoaded) return std::nullopt;
    std::vector<platform::Json> out;
    const platform::Json* lists = platform::lookupPath(reply, {"data", "lists"});
    // A loaded reply without an array yields an empty list, which clears the rows.
    if (!platform::isArray(lists)) return out;
    for (const auto& item : *lists)
        if (item.is_object()) out.push_back(item);
    return out;
}

void VaultRefetchPaging::endRefreshing(const std::shared_ptr<platform::TableView>& list) {
    // With no list there is nothing to end.
    if (!list) return;
    platform::headerEndRefreshing(list);
    platform::footerEndRefreshing(list);
}
