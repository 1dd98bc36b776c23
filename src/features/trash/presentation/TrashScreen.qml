import Tolvane

PlaceholderPage { heading: App.strings.trash }
