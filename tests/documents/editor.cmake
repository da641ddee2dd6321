# Tests of this half of the library (see CMakeLists.txt): the editor's and the chooser's
# view models over a temporary store, and the Qt Quick test that drives both screens.
foreach(name createinvoiceviewmodel choosetemplateviewmodel)
    quorvel_add_test(tst_${name}
        SOURCES tst_${name}.cpp ${PROJECT_SOURCE_DIR}/tests/store/StoreFixture.h
        LIBRARIES quorvel_documents quorvel_store quorvel_navigation quorvel_templates Qt6::Sql)
endforeach()

quorvel_add_qml_test(tst_editor_screens
    DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/editor_qml
    SOURCES tst_editor_screens.cpp
    LIBRARIES quorvel_screentest quorvel_documents quorvel_documentsplugin
              quorvel_directory quorvel_directoryplugin
              quorvel_navigation quorvel_navigationplugin quorvel_components
              quorvel_componentsplugin quorvel_services quorvel_servicesplugin
              quorvel_store quorvel_storeplugin Qt6::Sql)
