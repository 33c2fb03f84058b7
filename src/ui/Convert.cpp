#include "ui/Convert.h"

namespace quavelin {

ConvertError::ConvertError(const QString &text)
    : std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString())
    , m_text(text)
{
}

int StrToInt(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw ConvertError(text);
    return value;
}

QString IntToStr(int value)
{
    return QString::number(value);
}

} // namespace quavelin
