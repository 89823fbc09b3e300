#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace notara::test {

// A fresh folder for one test, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    // path() + "/" + relative
    QString file(const QString& relative) const;

    void writeFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relative) const;
    bool exists(const QString& relative) const;
    // Names of the entries directly inside the folder (or inside `relative`), sorted.
    QStringList entries(const QString& relative = {}) const;

private:
    QTemporaryDir dir_;
};

} // namespace notara::test
