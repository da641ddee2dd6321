# The reports, their ring and client rows, and a client's documents.
list(APPEND quorvel_shell_sources
    ReportScreens.cpp
    ReportAmount.cpp ReportAmount.h
    ClientInvoiceReport.cpp ClientInvoiceReport.h
    InvoiceReportModel.h
    InvoiceReportChartSegment.h
    ClientInvoiceReportListModel.cpp ClientInvoiceReportListModel.h
    ReportsViewModel.cpp ReportsViewModel.h
    DonutChartGeometry.cpp DonutChartGeometry.h
    ClientInvoiceFilterModel.cpp ClientInvoiceFilterModel.h
    ClientInvoicesListViewModel.cpp ClientInvoicesListViewModel.h
)
list(APPEND quorvel_shell_qml
    ReportsView.qml
    ReportsHeader.qml
    DonutChartView.qml
    ClientReportCell.qml
    ClientInvoicesListView.qml
)
