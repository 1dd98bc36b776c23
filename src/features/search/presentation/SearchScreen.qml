import Tolvane

PlaceholderPage { heading: App.strings.search }
