/*
 * Drives the attachment window twice for the demo tour: first on a detail line's records, then on
 * an allocation voucher's allocation read from the database. Each pass shows the window, saves its
 * picture into `out` and appends the returned paths in that order. Both windows share one console
 * prompter and a launcher whose open always returns false.
 */
#include "AttachmentsTour.h"

#include "AttachmentWindow.h"
#include "ComponentsTour.h"
#include "Prompter.h"

#include <QCoreApplication>

namespace {
// The tour opens nothing on the desktop.
class NoLauncher final : public FileLauncher
{
public:
    bool open(const QString &) override { return false; }
};

} // namespace

QStringList tourAttachments(const QDir &out, Database &db, const QString &programFolder,
                            const QString &lineId, int allocationVoucherId)
{
    // Creates the folder with any missing parents before the first picture is saved; an existing
    // folder is left as it is.
    QDir().mkpath(out.path());
    QStringList saved;
    ConsolePrompter prompter{true};
    NoLauncher launcher;
    {
        AttachmentRequest request;
        request.lineId = lineId;
        AttachmentWindow window(db, prompter, launcher, programFolder);
        window.prepare(request);
        window.show();
        saved << saveTourPicture(&window, out, QStringLiteral("attachment-records"));
    }
    {
        AttachmentRequest request;
        request.voucherId = allocationVoucherId;
        request.allocation = true;
        request.allocationView = ReadAllocation(db, allocationVoucherId);
        AttachmentWindow window(db, prompter, launcher, programFolder);
        window.prepare(request);
        window.show();
        saved << saveTourPicture(&window, out, QStringLiteral("attachment-allocation"));
    }
    return saved;
}
