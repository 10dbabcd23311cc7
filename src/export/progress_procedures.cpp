/*
 * Connects the progress window to the document code; pictureItemProcRef is read at each window
 * opening.
 */
#include "export/progress_procedures.h"

#include "documents/document_progress.h"
#include "export/progress_window.h"

void MakeProgressProceduresKnown() {
    SetDocumentProgressCallbacks(ProgressWindowProc, ImageProgressProc);
    pictureItemProcRef = DrawProgressPicture;
}
