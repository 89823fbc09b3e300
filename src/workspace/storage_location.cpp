// Where the program keeps its files outside the store, and the folder the store lives in.
#include "workspace/storage_location.h"

#include "model/errors.h"
#include "model/payload_text.h"
#include "storage/atomic_file.h"
#include "storage/backup_files.h"
#include "workspace/font_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <string>

namespace notara {

namespace {

const QString kStorageLocationFileName = QStringLiteral("storage_location.json");
const QString kSettingsFileName = QStringLiteral("settings.json");
constexpr const char* kStorageDirectoryKey = "storageDirectoryPath";
// The first colour of the default dark palette. A dark palette without it comes from an older
// version whose dark colours no longer fit the dark theme.
constexpr std::int64_t kDarkPaletteMarker = 0xFF1F2A44;

// The JSON value of a side file. Raises on an unreadable file, malformed UTF-8 or malformed JSON.
Json readJsonFile(const QString& path) {
    const QByteArray bytes = readFileBytes(path);
    // The length is passed along, so a zero byte inside the file does not cut the text short
    // before parsing.
    return parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace

StorageLocation::StorageLocation(const WorkspaceSeams& seams) : seams_(seams) {}

// A missing file, a document that is not an object, a null value and blank text all fall through
// to the default folder.
QString StorageLocation::loadStorageDirectoryPath() const {
    try {
        const QString path = configFile();
        if (QFileInfo::exists(path)) {
            const Json document = readJsonFile(path);
            if (document.is_object()) {
                const Json& value = memberOrNull(document, kStorageDirectoryKey);
                if (!value.is_string() && !value.is_null()) {
                    throw FormatError("Expected a storage folder text.");
                }
                if (value.is_string()) {
                    // Trimming comes before the empty check and the expansion: "  " counts as no
                    // choice, and " ~/notes" is expanded as "~/notes".
                    const QString chosen = toQString(value.get<std::string>()).trimmed();
                    if (!chosen.isEmpty()) {
                        return expandUserPath(chosen);
                    }
                }
            }
        }
    } catch (const std::exception&) {
        // A damaged location file must not keep the notes from opening: use the default folder.
    }
    // Stands outside the try, so a failure to find any application folder still reaches the
    // caller.
    return defaultStorageDirectoryPath();
}

QString StorageLocation::applicationFolder() const {
    const QString portable =
        portableApplicationDirectoryPath(seams_.programFolder ? seams_.programFolder() : QString());
    // The per-user base folder is looked up only when there is no portable folder, so a portable
    // copy works even where the environment names none.
    return portable.isEmpty() ? applicationDirectoryPath(defaultBasePath()) : portable;
}

QString StorageLocation::configFile() const {
    const QString folder = applicationFolder();
    QDir().mkpath(folder);
    return folder + u'/' + kStorageLocationFileName;
}

QString StorageLocation::settingsFile() const {
    const QString folder = applicationFolder();
    QDir().mkpath(folder);
    return folder + u'/' + kSettingsFileName;
}

QString StorageLocation::defaultBasePath() const {
    try {
        // The environment seam is called without a check and must be set; the fallback seam may be
        // left unset.
        return windowsStorageBasePath(seams_.environment());
    } catch (const FileSystemError&) {
        const QString fallback = seams_.fallbackBasePath ? seams_.fallbackBasePath() : QString();
        if (fallback.isEmpty()) {
            // Rethrows the error from the environment lookup, so the caller learns the first
            // cause.
            throw;
        }
        return fallback;
    }
}

QString StorageLocation::defaultStorageDirectoryPath() const {
    return applicationFolder();
}

QStringList StorageLocation::recoveryFolders(const QString& storageFolder) const {
    QStringList folders{storageFolder};
    try {
        const QString application = applicationFolder();
        // Compares cleaned text, so "C:/Notes/./" and "C:/Notes" count as one folder and it is not
        // listed twice.
        if (QDir::cleanPath(application) != QDir::cleanPath(storageFolder)) {
            folders.append(application);
        }
    } catch (const std::exception&) {
        // No per-user folder: the home folder below is what is left.
    }
    const QString home = expandUserPath(QStringLiteral("~"));
    // A "~" that comes back unchanged is taken as having no home folder; without this check the
    // list would gain the relative path "~/Notara".
    if (home != QStringLiteral("~") && !home.isEmpty()) {
        folders.append(home + QStringLiteral("/Notara"));
    }
    return folders;
}

QString StorageLocation::expandUserPath(const QString& path) const {
    // The leading :: reaches the free function; the plain name would find this one-argument member
    // instead.
    return ::notara::expandUserPath(path, seams_.environment());
}

AppSettings StorageLocation::loadSettings() const {
    AppSettings loaded;
    try {
        const QString path = settingsFile();
        if (!QFileInfo::exists(path)) {
            return AppSettings();
        }
        const Json document = readJsonFile(path);
        if (!document.is_object()) {
            return AppSettings();
        }
        loaded = AppSettings::fromJson(document);
    } catch (const std::exception&) {
        return AppSettings();
    }
    // Without the marker colour the whole dark palette is replaced, including colours the user
    // added.
    if (std::find(loaded.darkPalette.begin(), loaded.darkPalette.end(), kDarkPaletteMarker) ==
        loaded.darkPalette.end()) {
        loaded.darkPalette = defaultDarkPalette();
    }
    if (loaded.fontFamily && !isSelectableFontFamily(*loaded.fontFamily)) {
        loaded.fontFamily.reset();
    }
    return loaded;
}

// Stores the path as given; "~" is expanded on loading, so "~/notes" follows the home folder of
// whoever runs the program. Errors pass to the caller, and the clock seam must not be null.
void StorageLocation::saveStorageDirectoryPath(const QString& path) const {
    Json record = Json::object();
    record[kStorageDirectoryKey] = path.toStdString();
    writeAtomicText(configFile(), compactJson(record), *seams_.clock);
}

} // namespace notara
