// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/progress_procedures.h"

#include "documents/document_progress.h"
#include "export/progress_window.h"

void MakeProgressProceduresKnown() {
    SetDocumentProgressCallbacks(ProgressWindowProc, ImageProgressProc);
    pictureItemProcRef = DrawProgressPicture;
}
