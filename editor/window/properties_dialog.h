// The Properties dialog (context menu): what DescribeFile says about the active
// window's document, with OK to close it.
#pragma once

class QWidget;

namespace scrib {

struct FileInformation;

void ShowFileInformation(QWidget* parent, const FileInformation& info);

} // namespace scrib
