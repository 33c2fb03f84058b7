#include "cdio/DiscImages.h"
#include "platform/cdio/MediaWatcher.h"

#include <gtest/gtest.h>

namespace quavelin::cdio {
namespace {

TEST(ProbeDrive, ReadsTheStateOfWhatIsAtThePath)
{
    test::DiscFolder folder;
    folder.write(QStringLiteral("plain.bin"), test::binBytes(10));
    struct Case
    {
        const char *name;
        std::string path;
        DiscState::Kind kind;
    };
    const Case cases[] = {
        {"no such drive: no disc", "/dev/quavelin-no-such-drive", DiscState::Kind::Open},
        {"not a drive: nothing can be read",
         folder.discPath(QStringLiteral("plain.bin")).toStdString(), DiscState::Kind::NotReady},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(probeDrive(c.path).kind, c.kind);
    }
}

TEST(ProbeDrive, KnowsCdDrivesByTheirUdevName)
{
    struct Case
    {
        const char *name;
        bool cd;
    };
    for (const Case c : {Case {"sr0", true}, Case {"sr12", true}, Case {"sda", false},
                         Case {"nvme0n1", false}, Case {"", false}, Case {nullptr, false}}) {
        SCOPED_TRACE(c.name ? c.name : "null");
        EXPECT_EQ(isCdDriveName(c.name), c.cd);
    }
}

} // namespace
} // namespace quavelin::cdio
