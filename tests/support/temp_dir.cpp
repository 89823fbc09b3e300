/*
 * Gives a test file access below one temporary folder, with every relative name resolved through
 * file(). Problems show up as GoogleTest failures rather than as return values.
 */
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace notara::test {

TempDir::TempDir() {
    EXPECT_TRUE(dir_.isValid());
}

QString TempDir::file(const QString& relative) const {
    return dir_.path() + "/" + relative;
}

void TempDir::writeFile(const QString& relative, const QByteArray& bytes) const {
    const QString target = file(relative);
    // Opening a QFile for writing does not create missing folders, so a name such as "a/b.txt"
    // needs "a" made first.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    // ASSERT_TRUE returns from this function on failure, so nothing is written to an unopened
    // file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << target.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray TempDir::readFile(const QString& relative) const {
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << relative.toStdString();
        return {};
    }
    return f.readAll();
}

bool TempDir::exists(const QString& relative) const {
    return QFileInfo::exists(file(relative));
}

QStringList TempDir::entries(const QString& relative) const {
    QDir d(relative.isEmpty() ? dir_.path() : file(relative));
    return d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace notara::test
