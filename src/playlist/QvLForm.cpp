#include "playlist/QvLForm.h"

#include "discinfo/Genres.h"

namespace quavelin {

TQvListForm::TQvListForm(TQvMainForm &main)
    : m_main(main)
{
    Caption = QStringLiteral("Playlist");
    Label1.Caption = QStringLiteral("Track:");
    ed1.Text = QStringLiteral("New Artist");
    ed2.Text = QStringLiteral("New Title");
    tb3.Text = QStringLiteral("2000");
    tb1.Enabled = false;
    for (QStringView genre : genreNames())
        tb2.Items.append(genre.toString());
    save.Caption = QStringLiteral("Save to INI");
    infonotepad.Caption = QStringLiteral("ini");
}

} // namespace quavelin
