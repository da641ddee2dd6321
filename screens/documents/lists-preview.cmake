# The invoice and estimate lists, the preview and the PDF views.
list(APPEND quorvel_documents_sources
    ListPreviewScreens.cpp
    DocumentRowsModel.cpp DocumentRowsModel.h
    EstimatesViewModel.cpp EstimatesViewModel.h
    InvoicesViewModel.cpp InvoicesViewModel.h
    PDFPageImage.cpp PDFPageImage.h
    PreviewViewModel.cpp PreviewViewModel.h
)
list(APPEND quorvel_documents_qml
    DocumentEmptyState.qml
    DocumentRows.qml
    EstimatesView.qml
    FullscreenPreviewView.qml
    InvoicesView.qml
    PDFKitView.qml
    PDFPageView.qml
    PreviewView.qml
)
list(APPEND quorvel_documents_libraries Qt6::Pdf Qt6::Concurrent Qt6::QuickControls2)
