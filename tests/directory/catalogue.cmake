# Tests of this half of the library (see CMakeLists.txt): the view models without a
# window, and a Qt Quick test that drives the real screens.
foreach(name addnewitemservice itemsserviceslist)
    quorvel_add_test(tst_${name}
        SOURCES tst_${name}.cpp CatalogueTestSupport.h
        LIBRARIES quorvel_directory Qt6::Sql)
    target_include_directories(tst_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/store)
endforeach()
