# The invoice and estimate lists, the preview and the PDF views.
list(APPEND quorvel_documents_sources
    ListPreviewScreens.cpp
)
