# Tests of this half of the library (see CMakeLists.txt).
foreach(name documentlists previewviewmodel pdfpageimage olderpdfnames)
    quorvel_add_test(tst_${name}
        SOURCES tst_${name}.cpp DocumentSeeds.h
        LIBRARIES quorvel_documents quorvel_templates quorvel_store Qt6::Sql Qt6::Pdf)
endforeach()
target_link_libraries(tst_pdfpageimage PRIVATE Qt6::Quick)

quorvel_add_qml_test(tst_listpreview_qml
    DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/qml
    SOURCES tst_listpreview_qml.cpp DocumentSeeds.h
    LIBRARIES quorvel_documents quorvel_documentsplugin quorvel_screentest
              quorvel_store quorvel_storeplugin quorvel_services quorvel_servicesplugin
              quorvel_navigation quorvel_navigationplugin
              quorvel_components quorvel_componentsplugin quorvel_templates Qt6::Sql)
