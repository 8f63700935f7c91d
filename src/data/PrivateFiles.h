#pragma once
// Files the program writes for the user alone: the exchange logs (payee names
// and accounts) and the copies of stored attachments. Files are created 0600
// and folders 0700, and nothing is written through a symbolic link, so a link
// planted in a program folder that other users can write cannot send the
// program's writes elsewhere. Expected failures come back as their text.
#include <QByteArrayView>
#include <QString>
#include <optional>

// Creates `path` and any missing folders above it, each readable by the user
// only (0700). Folders that already exist keep their mode.
std::optional<QString> makePrivateFolder(const QString &path);

// The folder `subfolder` inside `folder` as the user's own: created 0700 when
// missing; an existing one must be a real folder of this user (a symbolic link
// is refused, never followed) and is set to 0700.
std::optional<QString> makePrivateSubfolder(const QString &folder, const QString &subfolder);

enum class PrivateWrite {
    Append,  // add to the file, creating it when missing
    Replace, // delete the file first, then write it anew
};

// Writes `bytes` to the file `name` inside `folder` (+ "/" + `subfolder` when
// that is not empty). The file is created 0600 and, when it exists already,
// must be a regular file of this user (it is then set to 0600); a symbolic
// link in its place is refused. `subfolder` is made as makePrivateSubfolder
// does; `folder` itself is created 0700 when missing. `name` and `subfolder`
// are bare names (no "/").
std::optional<QString> writePrivateFile(const QString &folder, const QString &subfolder,
                                        const QString &name, QByteArrayView bytes,
                                        PrivateWrite how);
