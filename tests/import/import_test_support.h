#pragma once

#include "import/import_source.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace notara::test {

// One entry of a zip archive made by a test, with ways to make it lie about itself.
struct ZipItem {
    ZipItem(QByteArray name, QByteArray data, bool deflated = true, std::optional<std::uint32_t> crc = {},
            std::optional<std::uint32_t> declaredSize = {})
        : name(std::move(name)), data(std::move(data)), deflated(deflated), crc(crc), declaredSize(declaredSize) {}
    QByteArray name;
    QByteArray data;
    bool deflated = true;
    std::optional<std::uint32_t> crc;          // the real CRC when not given
    std::optional<std::uint32_t> declaredSize; // the real size when not given
};
QByteArray makeZip(const std::vector<ZipItem>& items);

// The bytes of a fixture file in tests/import/fixtures.
QByteArray fixture(const QString& relative);
// Copies a fixture folder into `dir` under `name`; returns the copy's path.
QString copyFixtureFolder(const TempDir& dir, const QString& relative, const QString& name);

// Detects and reads as the import will, with a clock that stands still and English texts.
ImportResult importPath(const QString& path, const Clock& clock, const QString& language = QStringLiteral("en"));

// What a test expects of one imported note; the times are checked where a test cares.
struct ExpectedNote {
    QString title{};
    QString body{};
    QString folder{};
    QStringList tags{};
    std::vector<std::pair<QString, bool>> checklist{};
    bool isPinned = false;
    bool isTrashed = false;
    bool hasAutomaticTitle = false;
    std::int64_t light = kDefaultLightNoteColor;
    std::int64_t dark = kDefaultDarkNoteColor;
};
void expectNote(const ImportedNote& actual, const ExpectedNote& expected);

struct ExpectedLoss {
    ImportLoss loss;
    std::size_t count = 0;
    QStringList notes{};
};
// The report holds exactly these losses, in this order.
void expectLosses(const ImportResult& result, const std::vector<ExpectedLoss>& expected);

// Why importing the path fails, or nothing when it does not.
std::optional<ImportFailure> importFailure(const QString& path, const Clock& clock);

// The notes' titles, in order, to say which note a failure is about.
QStringList titles(const ImportResult& result);

} // namespace notara::test
