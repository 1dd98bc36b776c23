import Tolvane

PlaceholderPage { heading: App.strings.accounting }
