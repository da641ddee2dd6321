# The document editor and the template chooser.
list(APPEND quorvel_documents_sources
    EditorScreens.cpp
)
