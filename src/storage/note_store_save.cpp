// Saving the note list, told in three steps: a plan of what the rows must become, worked out and
// validated before anything is written; the plan written in one transaction behind the guard; and,
// once committed, the plan remembered as the new snapshot.
#include "storage/note_store.h"

#include "model/compact_json.h"
#include "model/errors.h"
#include "storage/note_store_internal.h"
#include "storage/validate_notes.h"

#include <QFileInfo>

#include <unordered_map>
#include <utility>

namespace notara {

using detail::compactText;

// What one save writes and what the snapshot becomes after it.
struct NoteStore::SavePlan {
    // An entry that is not the very one this store last wrote at the same place in the list. In the
    // common case, a save after one edit, the plan holds one.
    struct Pending {
        std::size_t index = 0;
        std::string_view id{};
        bool hasId = false;
        std::shared_ptr<const std::string> text{};
        std::optional<std::size_t> snapshotPosition{};
        bool sameText = false;
        const char* problem = nullptr;
    };

    std::span<const PreparedPayload> entries;
    // Committed with the notes, or not at all.
    std::span<const NoteVersion> versions;
    bool keepPayloads = false;
    std::vector<Pending> pending;
    // While every id sits where the snapshot has it, the ids are those of the last save (or of the
    // stored rows), which are known to be distinct, and nothing needs deleting.
    bool sameIds = true;
    // Reported only if validation and the guard let the save get as far as writing.
    std::optional<std::string> serialisationError;

    // Only when the ids moved: every listed id, the rows to delete and the snapshot to take after the commit,
    // built before it, so that nothing can fail between the commit and the swap.
    detail::IdSet listedIds;
    std::vector<std::size_t> deletions;
    std::vector<SnapshotEntry> reordered;
    std::vector<Identity> reorderedIdentities;
    IdIndex reorderedIndex;
};

void NoteStore::save(const std::vector<Json>& payloads, const Json& settings) {
    ensureOpen();
    std::vector<PreparedPayload> entries;
    entries.reserve(payloads.size());
    for (const Json& payload : payloads) {
        // The caller keeps the payloads; the entries only borrow them for this call.
        entries.push_back({std::shared_ptr<const Json>(std::shared_ptr<const Json>(), &payload), nullptr});
    }
    saveEntries(entries, settings, false, {});
}

void NoteStore::save(std::span<const PreparedPayload> payloads, const Json& settings,
                     std::span<const NoteVersion> versions) {
    saveEntries(payloads, settings, true, versions);
}

void NoteStore::saveEntries(std::span<const PreparedPayload> entries, const Json& settings, bool keepPayloads,
                            std::span<const NoteVersion> versions) {
    ensureOpen();
    openedRows_.reset();
    SavePlan plan = planSave(entries, keepPayloads);
    plan.versions = versions;
    std::string settingsText;
    const std::int64_t version = writeSave(plan, settings, settingsText);
    rememberSave(plan, version, std::move(settingsText));
}

NoteStore::SavePlan NoteStore::planSave(std::span<const PreparedPayload> entries, bool keepPayloads) const {
    SavePlan plan;
    plan.entries = entries;
    plan.keepPayloads = keepPayloads;
    collectPending(plan);
    checkPlan(plan);
    if (!plan.sameIds) {
        planReordering(plan);
    }
    return plan;
}

void NoteStore::collectPending(SavePlan& plan) const {
    // Snapshot positions by the identity of their texts, built by the first lookup.
    std::unordered_map<const std::string*, std::size_t> textOwners;
    const auto positionOfText = [&](const std::string* text) -> std::optional<std::size_t> {
        if (textOwners.empty()) {
            textOwners.reserve(snapshot_.size());
            for (std::size_t i = 0; i < snapshot_.size(); ++i) {
                textOwners.emplace(snapshot_[i].text.get(), i);
            }
        }
        const auto found = textOwners.find(text);
        return found != textOwners.end() ? std::optional<std::size_t>(found->second) : std::nullopt;
    };

    const std::span<const PreparedPayload> entries = plan.entries;
    plan.sameIds = entries.size() == snapshot_.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PreparedPayload& entry = entries[i];
        if (plan.sameIds && entry.text && entry.payload.get() == identities_[i].payload &&
            entry.text.get() == identities_[i].text) {
            continue;
        }
        SavePlan::Pending item;
        item.index = i;
        item.text = entry.text;
        if (!entry.payload) {
            // A text this store handed out, without its payload: its row says which note it is.
            const std::optional<std::size_t> owner =
                entry.text ? positionOfText(entry.text.get()) : std::nullopt;
            if (owner) {
                item.hasId = true;
                item.id = snapshot_[*owner].id;
                item.snapshotPosition = *owner;
                item.sameText = true;
            } else {
                item.text = std::make_shared<const std::string>();
                item.problem = kInvalidOrDuplicateNote;
            }
            if (plan.sameIds && !(item.hasId && item.id == snapshot_[i].id)) {
                plan.sameIds = false;
            }
            plan.pending.push_back(std::move(item));
            continue;
        }
        const Json& payload = *entry.payload;
        if (!item.text) {
            try {
                item.text = std::make_shared<const std::string>(fastCompactJson(payload));
            } catch (const Json::exception& error) {
                if (!plan.serialisationError) {
                    plan.serialisationError = error.what();
                }
                item.text = std::make_shared<const std::string>();
            }
        }
        const Json& id = memberOrNull(payload, "id");
        if (id.is_string()) {
            item.hasId = true;
            item.id = id.get_ref<const std::string&>();
        }
        if (plan.sameIds && !(item.hasId && item.id == snapshot_[i].id)) {
            plan.sameIds = false;
        }
        if (plan.sameIds) {
            item.snapshotPosition = i;
        } else if (item.hasId) {
            item.snapshotPosition = snapshotIndex_.find(item.id, snapshot_);
        }
        const SnapshotEntry* known = item.snapshotPosition ? &snapshot_[*item.snapshotPosition] : nullptr;
        item.sameText = known != nullptr && (known->text == item.text || *known->text == *item.text);
        // Stored and written texts were validated; an equal text stands for an equally valid payload.
        const bool knownValid = item.sameText && ((entry.payload && entry.payload == known->payload) ||
                                                  detail::hasOnlyPlainValues(payload));
        if (!knownValid) {
            item.problem = notePayloadProblem(payload);
        }
        plan.pending.push_back(std::move(item));
    }
}

void NoteStore::checkPlan(SavePlan& plan) const {
    // The first failing payload in list order decides the message, as a full validation would.
    detail::IdSet& listedIds = plan.listedIds;
    const char* failure = nullptr;
    if (plan.sameIds) {
        for (const SavePlan::Pending& item : plan.pending) {
            if (item.problem != nullptr) {
                failure = item.problem;
                break;
            }
        }
    } else {
        listedIds.reserve(plan.entries.size());
        auto next = plan.pending.begin();
        for (std::size_t i = 0; i < plan.entries.size() && failure == nullptr; ++i) {
            const bool isPending = next != plan.pending.end() && next->index == i;
            const std::string_view id = isPending ? next->id : std::string_view(snapshot_[i].id);
            const bool hasId = !isPending || next->hasId;
            const char* problem = isPending ? next->problem : nullptr;
            if (isPending) {
                ++next;
            }
            if (hasId && !listedIds.insert(id).second) {
                failure = kInvalidOrDuplicateNote;
            } else {
                failure = problem;
            }
        }
    }
    if (failure != nullptr) {
        throw FormatError(failure);
    }
}

void NoteStore::planReordering(SavePlan& plan) const {
    for (std::size_t position = 0; position < snapshot_.size(); ++position) {
        if (!plan.listedIds.contains(snapshot_[position].id)) {
            plan.deletions.push_back(position);
        }
    }
    plan.reordered.reserve(plan.entries.size());
    plan.reorderedIndex.reserve(plan.entries.size());
    auto next = plan.pending.begin();
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        if (next != plan.pending.end() && next->index == i) {
            // An entry that keeps its row's text keeps what stands for that text.
            std::optional<std::uint64_t> digest;
            if (next->sameText && next->snapshotPosition) {
                digest = snapshot_[*next->snapshotPosition].digest;
            }
            plan.reordered.push_back({std::string(next->id), next->text,
                                      plan.keepPayloads ? plan.entries[i].payload : nullptr, digest});
            ++next;
        } else {
            plan.reordered.push_back(snapshot_[i]);
        }
        plan.reorderedIndex.tryEnter(plan.reordered.back().id, i, plan.reordered);
    }
    plan.reorderedIdentities = identitiesOf(plan.reordered);
}

std::int64_t NoteStore::writeSave(const SavePlan& plan, const Json& settings, std::string& settingsText) {
    Statements& statements = *statements_;
    // Attached for this save only, outside its transaction. A save goes with its versions or
    // fails, and is tried again; only a history file that is gone for good lets the notes be saved
    // without them from now on.
    std::optional<NoteHistory> history;
    if (hasHistory_ && !plan.versions.empty()) {
        try {
            history.emplace(database_, historyFolder_, historyAttachments_);
        } catch (const std::exception&) {
            if (QFileInfo::exists(historyFolder_ + QStringLiteral("/") + QLatin1String(kHistoryFileName))) {
                throw;
            }
            hasHistory_ = false;
        }
    }
    statement(statements.begin, "BEGIN IMMEDIATE").run();
    std::int64_t version = 0;
    try {
        version = dataVersion();
        if (snapshotVersion_ != version && !rowsMatchSnapshot()) {
            throw ChangedElsewhereError(detail::kChangedElsewhere);
        }
        if (plan.serialisationError) {
            throw FormatError(*plan.serialisationError);
        }
        // Past the guard the rows equal the snapshot, so the snapshot alone says what to write.
        for (const SavePlan::Pending& item : plan.pending) {
            if (item.sameText) {
                continue;
            }
            if (item.snapshotPosition) {
                writeOneRow(statement(statements.update, detail::kUpdateNote)
                                .bindBorrowedText(1, *item.text)
                                .bindText(2, item.id));
            } else {
                writeOneRow(statement(statements.insert, detail::kInsertNote)
                                .bindText(1, item.id)
                                .bindBorrowedText(2, *item.text));
            }
        }
        if (!plan.deletions.empty()) {
            // A note the user deleted leaves nothing of its text in the file's free pages.
            database_.execute(detail::kFreedPagesWiped);
        }
        for (const std::size_t position : plan.deletions) {
            writeOneRow(
                statement(statements.remove, detail::kDeleteNote).bindText(1, snapshot_[position].id));
        }
        settingsText = compactText(settings);
        if (currentSettingsText(version) != settingsText) {
            writeOneRow(
                statement(statements.writeSettings, detail::kWriteSettings).bindText(1, settingsText));
        }
        if (history) {
            history->insert(plan.versions);
        }
        statement(statements.commit, "COMMIT").run();
    } catch (...) {
        database_.rollbackQuietly();
        snapshotVersion_.reset();
        settingsVersion_.reset();
        keepFreedPages(plan);
        throw;
    }
    keepFreedPages(plan);
    return version;
}

void NoteStore::keepFreedPages(const SavePlan& plan) noexcept {
    if (plan.deletions.empty()) {
        return;
    }
    try {
        database_.execute(detail::kFreedPagesKept);
    } catch (...) {
        // Setting a flag of the connection does not touch the file; should it fail, freed pages
        // are merely wiped as well, which costs time and loses nothing.
    }
}

void NoteStore::rememberSave(SavePlan& plan, std::int64_t version, std::string settingsText) {
    if (plan.sameIds) {
        for (const SavePlan::Pending& item : plan.pending) {
            SnapshotEntry& entry = snapshot_[item.index];
            if (!item.sameText) {
                entry.digest.reset();
            }
            entry.text = item.text;
            entry.payload = plan.keepPayloads ? plan.entries[item.index].payload : nullptr;
            identities_[item.index] = {entry.payload.get(), entry.text.get()};
        }
    } else {
        snapshot_.swap(plan.reordered);
        std::swap(snapshotIndex_, plan.reorderedIndex);
        identities_.swap(plan.reorderedIdentities);
    }
    // This connection's own commit leaves the data version as it was.
    snapshotVersion_ = version;
    settingsText_ = std::move(settingsText);
    settingsVersion_ = version;
}

} // namespace notara
